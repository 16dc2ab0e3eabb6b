#include "frame/CBasicNoneBorderDlg.h"

#include "frame/RegionKeyPixels.h"
#include "platform/Messages.h"
#include "platform/Region.h"

CBasicNoneBorderDlg::CBasicNoneBorderDlg() = default;
CBasicNoneBorderDlg::~CBasicNoneBorderDlg() = default;

void CBasicNoneBorderDlg::OnSizeChanged(int, int, int) {
    if (strRegionImagePath.empty()) return;
    // The bitmap is read again at every size change; one that cannot be read
    // has no key pixels, so the window stays rectangular.
    platform::Region region(ClientRect());
    if (const std::optional<RgbPixelRows> picture = ReadBmpPixels(strRegionImagePath)) {
        for (const platform::Rect& run : FindKeyPixelRuns(*picture)) region.Subtract(run);
    }
    SetRegion(std::move(region), true);
}

bool CBasicNoneBorderDlg::IsWindowDragPoint(platform::Point client) const {
    return client.y < CaptionDragHeight;
}

void CBasicNoneBorderDlg::OnLButtonDown(std::uint32_t flags, platform::Point point) {
    if (IsWindowDragPoint(point))
        Send(platform::WM_NCLBUTTONDOWN, platform::HTCAPTION, platform::PackPoint(point));
    CBasicDialog::OnLButtonDown(flags, point);
}
