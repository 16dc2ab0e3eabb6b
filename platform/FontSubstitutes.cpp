#include "platform/FontSubstitutes.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "base/FilePrefetch.h"

namespace platform {

namespace {

// Both classic faces have an em of 256 units with an ascent of 220 and a
// descent of 36 (one em in all), Latin letters half an em wide and CJK
// characters one em wide: at 12 pixels a line is 12 pixels high with the
// baseline 10 pixels down, at 21 pixels 21 and 18. Of the packaged faces,
// the Ming face "AR PL UMing" (ascent 0.896 em, descent 0.151 em, the same
// advances) is the nearest one with simplified Chinese, and the Mincho face
// "IPAMincho" (0.880 and 0.120, the same advances, no simplified Chinese)
// the nearest one for Japanese. Their taller ascents end up a pixel lower
// once rounded to the pixel grid, so each is drawn slightly flattened (92.5 %
// and 94.5 % of its height, widths untouched): that gives exactly the classic
// faces' line heights and baselines at both sizes. Both substitutes have
// thinner strokes than the classic faces' one-pixel stems at small sizes and
// are drawn emboldened there (below 16 pixels; advances unchanged), which
// also keeps small digits and full stops legible after hinting. Characters a substitute
// lacks come from the next face in the list and then from the system's
// defaults. The rules run after the system's own, so the substitute goes
// before whatever those added.
constexpr const char* kRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test qual="any" name="family"><string>宋体</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>AR PL UMing CN</string></edit>
  </match>
  <match target="pattern">
    <test qual="any" name="family"><string>MS Mincho</string></test>
    <edit name="family" mode="prepend" binding="strong">
      <string>IPAMincho</string>
      <string>AR PL UMing CN</string>
    </edit>
  </match>
  <match target="font">
    <test name="family"><string>AR PL UMing CN</string></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0</double><double>0</double><double>0.925</double></matrix></times>
    </edit>
  </match>
  <match target="font">
    <test name="family"><string>IPAMincho</string></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0</double><double>0</double><double>0.945</double></matrix></times>
    </edit>
  </match>
  <match target="font">
    <test name="family"><string>AR PL UMing CN</string></test>
    <test name="pixelsize" compare="less"><double>16</double></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
  </match>
  <match target="font">
    <test name="family"><string>IPAMincho</string></test>
    <test name="pixelsize" compare="less"><double>16</double></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
  </match>
</fontconfig>
)";

// The system's configuration with the substitutes' rules, or null.
FcConfig* BuildConfig() {
    FcConfig* c = FcInitLoadConfigAndFonts();
    if (c && !FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(kRules), FcTrue)) {
        // Rules that do not parse leave the system's configuration alone.
        FcConfigDestroy(c);
        c = FcInitLoadConfigAndFonts();
    }
    // It is also made fontconfig's current one: a new pango font map
    // initialises fontconfig's current configuration on a thread of its own
    // when there is none, which would read the whole system configuration a
    // second time.
    if (c) FcConfigSetCurrent(c);
    return c;
}

// Where the system's font configuration and caches are (fontconfig's build
// for Debian).
constexpr const char* kSystemFontConfigFolder = "/etc/fonts";
constexpr const char* kSystemFontCacheFolder = "/var/cache/fontconfig";

// The configuration is built once per process, on the thread that
// PrepareApplicationFonts starts, or else by the first text; each thread
// that lays out text gets a font map on it (pango's default font map is per
// thread).
std::shared_future<FcConfig*>& ConfigBuild() {
    static std::shared_future<FcConfig*> build;
    return build;
}

std::once_flag& ConfigBuildStarted() {
    static std::once_flag started;
    return started;
}

FcConfig* ApplicationConfig() {
    PrepareApplicationFonts();
    static FcConfig* const config = ConfigBuild().get();
    return config;
}

}  // namespace

void PrepareApplicationFonts() {
    std::call_once(ConfigBuildStarted(), [] {
        // The configuration's files and the caches of the font folders are
        // asked of the disk at once, while the reading below parses them
        // one after another.
        std::vector<std::string> files;
        // (FcConfigFilename would read the whole configuration to answer.)
        if (const char* file = std::getenv("FONTCONFIG_FILE"); file && file[0] == '/') {
            files.push_back(file);
        } else {
            files.push_back(std::string(kSystemFontConfigFolder) + "/fonts.conf");
            files.push_back(std::string(kSystemFontConfigFolder) + "/conf.d");
        }
        files.push_back(kSystemFontCacheFolder);
        if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
            files.push_back(std::string(cache) + "/fontconfig");
        } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
            files.push_back(std::string(home) + "/.cache/fontconfig");
        }
        PrefetchFilesInBackground(std::move(files));
        try {
            ConfigBuild() = std::async(std::launch::async, &BuildConfig).share();
        } catch (const std::system_error&) {
            // No thread to be had: the configuration is read right here.
            std::promise<FcConfig*> now;
            now.set_value(BuildConfig());
            ConfigBuild() = now.get_future().share();
        }
    });
}

void UseApplicationFonts() {
    thread_local bool done = false;
    if (done) return;
    done = true;
    FcConfig* config = ApplicationConfig();
    if (!config) return;
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!map) return;
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
    g_object_unref(map);
}

}  // namespace platform
