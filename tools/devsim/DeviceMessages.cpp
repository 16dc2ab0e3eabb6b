/*
 * Builds what a simulated device sends: a binary broadcast reply packet, and HTTP-style texts for
 * a search response and for alive and byebye notifies. It also reads incoming requests to decide
 * whether the device should answer. Each builder takes a SimDevice whose optional fields, when
 * set, replace the generated value whole, and whose no* flags drop a header, so tests can shape
 * odd or broken messages. ApplyFault sets such fields from a fault code, and ExpandIndex fills {n}
 * in patterns with a device index.
 */
#include "tools/devsim/DeviceMessages.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "discovery/SearchProtocol.h"

namespace devsim {

namespace {

// Every header line ends with CRLF, and one more CRLF ends the message.
constexpr std::string_view kCrLf = "\r\n";

// The HOST value is "group:port", taken from the SearchProtocol constants.
std::string Host() {
    return std::string(SearchProtocol::kMulticastGroup) + ":" +
           std::to_string(SearchProtocol::kMulticastPort);
}

void AddHeader(std::string& message, std::string_view name, std::string_view value) {
    message.append(name);
    message.append(": ");
    message.append(value);
    message.append(kCrLf);
}

// The default is "uuid:ID::SUFFIX"; a set device.usn replaces it whole and ignores the suffix.
std::string Usn(const SimDevice& device, std::string_view suffix) {
    if (device.usn) return *device.usn;
    return "uuid:" + device.id + "::" + std::string(suffix);
}

// A trailing '\r' is stripped as well, so lines split at '\n' out of CRLF text lose their carriage
// return.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Lengths are compared first. Characters go to tolower as unsigned char, because a negative char
// value is not valid input for it.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// The values are joined as "id=...&host=...&vendor=...&product=..." without any escaping.
std::string BroadcastReplyText(const SimDevice& device) {
    if (device.broadcastText) return *device.broadcastText;
    return "id=" + device.id + "&host=" + device.host + "&vendor=" + device.vendor +
           "&product=" + device.product;
}

// The packet struct is copied as raw bytes and then patched. Bytes 2 up to the text offset come
// from the request when it is long enough, byte 0 becomes the device's operation, and the resize
// comes last, so broadcastLength either pads with zeros or cuts the packet short.
std::vector<std::uint8_t> BroadcastReply(const SimDevice& device, const std::uint8_t* request,
                                         std::size_t requestLength) {
    const SearchPacket packet =
        SearchProtocol::MakeSearchReply(device.broadcastType, BroadcastReplyText(device));
    std::vector<std::uint8_t> bytes(sizeof packet);
    std::memcpy(bytes.data(), &packet, sizeof packet);
    // Bytes 2 to 19 are not read by the engine; a device echoes the request's.
    if (request && requestLength >= SearchProtocol::kPacketTextOffset)
        std::memcpy(bytes.data() + 2, request + 2, SearchProtocol::kPacketTextOffset - 2);
    bytes[0] = device.broadcastOperation;
    bytes.resize(device.broadcastLength, 0);
    return bytes;
}

std::string LocationUrl(const SimDevice& device) {
    if (device.location) return *device.location;
    const std::string& address = device.locationAddress.empty() ? device.address : device.locationAddress;
    return "http://" + (address.empty() ? std::string("127.0.0.1") : address) +
           (device.noLocationPort ? std::string() : ":" + std::to_string(device.locationPort)) +
           device.locationPath;
}

// The value has the form "os/version KYMO/firmware, UPnP/1.0, vendor/host/product", with "/extra"
// appended only when extra is not empty.
std::string ServerValue(const SimDevice& device) {
    if (device.server) return *device.server;
    std::string value = device.os + "/" + device.osVersion + " KYMO/" + device.firmware + ", UPnP/1.0, " +
                        device.vendor + "/" + device.host + "/" + device.product;
    if (!device.extra.empty()) value += "/" + device.extra;
    return value;
}

std::string SsidInfoValue(const SimDevice& device) {
    if (device.ssidInfo) return *device.ssidInfo;
    return "SSID/" + device.ssid + ",MAC0/" + device.mac0 + ",MAC1/" + device.mac1;
}

// Headers come in a fixed order. EXT is always sent with an empty value and ST is always present,
// while the other headers can be dropped by their no* flags.
std::string SearchResponse(const SimDevice& device) {
    std::string m = "HTTP/1.1 200 OK\r\n";
    AddHeader(m, "CACHE-CONTROL", device.cacheControl);
    AddHeader(m, "EXT", "");
    if (!device.noLocation) AddHeader(m, "LOCATION", LocationUrl(device));
    if (!device.noServer) AddHeader(m, "SERVER", ServerValue(device));
    if (!device.noSsidInfo) AddHeader(m, "SSIDINFO", SsidInfoValue(device));
    AddHeader(m, "ST", device.searchTarget);
    if (!device.noUsn) AddHeader(m, "USN", Usn(device, device.searchTarget));
    m.append(kCrLf);
    return m;
}

// A byebye carries no CACHE-CONTROL, LOCATION or SSIDINFO, and its USN suffix is always
// upnp:rootdevice rather than the device's search target.
std::string Notify(const SimDevice& device, NotifyKind kind) {
    std::string m = "NOTIFY * HTTP/1.1\r\n";
    AddHeader(m, "HOST", Host());
    if (kind == NotifyKind::Alive) {
        AddHeader(m, "CACHE-CONTROL", device.cacheControl);
        if (!device.noLocation) AddHeader(m, "LOCATION", LocationUrl(device));
    }
    AddHeader(m, "NT", "upnp:rootdevice");
    AddHeader(m, "NTS", kind == NotifyKind::Alive ? "ssdp:alive" : "ssdp:byebye");
    if (!device.noServer) AddHeader(m, "SERVER", ServerValue(device));
    if (kind == NotifyKind::Alive && !device.noSsidInfo) AddHeader(m, "SSIDINFO", SsidInfoValue(device));
    if (!device.noUsn) AddHeader(m, "USN", Usn(device, "upnp:rootdevice"));
    m.append(kCrLf);
    return m;
}

// data[0] is read only after the length matches exactly, because && stops early on a length
// mismatch.
bool IsBroadcastRequest(const std::uint8_t* data, std::size_t length) {
    return length == SearchProtocol::kPacketSize && data[0] == SearchProtocol::kRequestOperation;
}

// The request line must begin with "M-SEARCH " exactly, in that case. The lines after it are
// scanned for a header named ST in any case, and the first one's trimmed value is returned. A last
// line without '\n' is still read, and a message with no ST header gives nothing.
std::optional<std::string> MSearchTarget(std::string_view message) {
    if (message.substr(0, 9) != "M-SEARCH ") return std::nullopt;
    std::size_t pos = message.find('\n');
    while (pos != std::string_view::npos && pos + 1 < message.size()) {
        const std::size_t start = pos + 1;
        const std::size_t end = message.find('\n', start);
        std::string_view line = message.substr(start, end == std::string_view::npos ? end : end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && EqualsNoCase(Trim(line.substr(0, colon)), "ST"))
            return std::string(Trim(line.substr(colon + 1)));
        pos = end;
    }
    return std::nullopt;
}

// The device answers its own target exactly, as well as the two catch-all targets.
bool AnswersSearchTarget(std::string_view own, std::string_view st) {
    return st == own || st == "ssdp:all" || st == "upnp:rootdevice";
}

// Every "{n}" is replaced; for example, "dev-{n}" with index 3 gives "dev-3". Any other text,
// including a brace not followed by "n}", is copied unchanged.
std::string ExpandIndex(std::string_view pattern, int index) {
    std::string out;
    const std::string n = std::to_string(index);
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 3, "{n}") == 0) {
            out += n;
            i += 3;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

// Each known code changes one field of the device; an unknown code returns false and leaves the
// device as it was. "no-firmware-token" builds a SERVER value without the KYMO part.
bool ApplyFault(SimDevice& device, std::string_view code) {
    if (code == "length")
        device.broadcastLength = SearchProtocol::kPacketSize - 1;
    else if (code == "operation")
        device.broadcastOperation = SearchProtocol::kReplyOperation + 1;
    else if (code == "no-firmware-token")
        device.server = device.os + "/" + device.osVersion + " UPnP/1.0, " + device.vendor + "/" +
                        device.host + "/" + device.product;
    else if (code == "malformed")
        device.noLocationPort = true;
    else if (code == "no-identifier")
        device.noUsn = true;
    else if (code == "vendor")
        device.vendor = "ACME";
    else if (code == "type")
        device.broadcastType = 3;
    else
        return false;
    return true;
}

}  // namespace devsim
