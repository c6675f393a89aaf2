/*
 * Sends the home page's web requests through two workers and applies what they bring back.
 * OnThreadEnd receives each finished request by its kind: a version reply is split into photo
 * links, banner lines and a version line, while a photo reply holds the links alone. Links lead to
 * a second run of the photo worker, which fetches the image itself. The busy flag spans that whole
 * chain and is cleared at whichever step ends it, and RequestIntroPhoto does nothing while it is
 * set.
 */
#include "lumidrafts/tools/intro_dlg.h"

#include "lumidrafts/app/main_window.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/program_version.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/system_language.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/controls/web_address.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/tools/intro_web.h"
#include "lumidrafts/tools/version_check.h"

#include <algorithm>

void CIntroDlg::StartVersionCheck() {
    const std::string version = TrimIntroLine(GetVersionString());
    if (version.empty()) {
        TraceLog("version info not found.\n");
        return;
    }
    COptions* opts = COptions::GetInstance(true);
    if (opts == nullptr) return;
    std::string current = version;
    // Spaces inside the version go too, so "2, 1, 0" would become "2,1,0" in the query and the
    // options.
    current.erase(std::remove(current.begin(), current.end(), ' '), current.end());
    const std::string query =
        BuildVersionQuery(opts->versionName, current, CLangs::GetLanguageCode(), GetSystemDefaultLangID());
    // Stored only after the query is built, which thus carries both the name kept from the
    // previous check and the current one.
    opts->versionName = current;
    const std::string address = IntroServiceAddress(opts->GetUpdateUrl(query));
    // A request that cannot start never reports back, so the busy flag stays clear.
    if (!m_versionWorker.Start(address, GetSafeHwnd(), WM_THREAD_END, kVersionRequest, 0)) {
        TraceLog("version check fails.\n");
        return;
    }
    m_busy = true;
}

void CIntroDlg::RequestIntroPhoto() {
    if (m_busy) return;
    COptions* opts = COptions::GetInstance(true);
    if (opts == nullptr) return;
    const std::string address = IntroServiceAddress(opts->GetIntroPhotoUrl(opts->introPhotoCount));
    if (m_photoWorker.Start(address, GetSafeHwnd(), WM_THREAD_END, kPhotoLinkRequest, 0)) m_busy = true;
}

LRESULT CIntroDlg::OnThreadEnd(WPARAM kind) {
    if (kind == kVersionRequest) {
        const bool ok = m_versionWorker.Succeeded();
        const std::string body = ok ? m_versionWorker.GetBody() : std::string();
        m_versionWorker.Finish();
        const VersionReply reply = ok && body.size() <= kMaxVersionReply ? ParseVersionReply(body) : VersionReply{};
        if (reply.hasLines) {
            // Comes first because it settles the busy flag: still set if an image download starts,
            // cleared otherwise.
            ApplyIntroPhotoLinks(reply.photoText);
            ApplyBannerItems(reply.bannerText);
            // Stays last, as the update notice is modal and its message loop can deliver the
            // image's WM_THREAD_END, re-entering this function before the call returns.
            CheckNewVersion(reply.versionLine);
        } else {
            m_busy = false;
        }
    } else if (kind == kPhotoLinkRequest) {
        const bool ok = m_photoWorker.Succeeded();
        const std::string body = ok ? m_photoWorker.GetBody() : std::string();
        // An oversized or failed reply is passed on as empty text instead of being skipped,
        // because the call also finishes the worker and settles the busy flag.
        ApplyIntroPhotoLinks(body.size() <= kMaxVersionReply ? body : std::string());
    } else if (kind == kPhotoImageRequest) {
        OnIntroImageReceived();
    }
    UpdatePhotoControls();
    return 0;
}

void CIntroDlg::ApplyIntroPhotoLinks(const std::string& text) {
    const IntroPhotoLinks links = ParseIntroPhotoLinks(text, IntroServiceHosts());
    // The same worker fetches the links and then the image, so the links run is finished before
    // Start is called again.
    m_photoWorker.Finish();
    if (links.valid) {
        m_photoImageAddress = links.image;
        m_photoLinkAddress = links.link;
        if (m_photoWorker.Start(links.image, GetSafeHwnd(), WM_THREAD_END, kPhotoImageRequest, 0)) return;
    }
    m_busy = false;
}

void CIntroDlg::OnIntroImageReceived() {
    const bool ok = m_photoWorker.Succeeded();
    const std::string body = ok ? m_photoWorker.GetBody() : std::string();
    m_photoWorker.Finish();
    m_busy = false;
    if (body.empty() || body.size() > kMaxIntroPhoto) return;
    COptions* opts = COptions::GetInstance(true);
    // The count is part of the next photo request's address, so it moves on even when this image
    // turns out not to decode.
    if (opts != nullptr) ++opts->introPhotoCount;
    BitmapEx photo;
    // Bytes that do not decode never replace the photo on show or its stored copy.
    if (!photo.LoadFromMemory(body.data(), body.size())) return;
    const std::string folder = GetAppDataFolder();
    if (!folder.empty()) WriteFileReplacing(JoinPath(folder, "intro.jpg"), body);
    m_photoView.SetImage(&photo, true, true);
    m_photoView.SetLinkText(m_photoLinkAddress);
    if (opts != nullptr) opts->introPhotoUrl = m_photoLinkAddress;
}

void CIntroDlg::ApplyBannerItems(const std::string& text) {
    std::vector<BannerLine> lines;
    // Parsed before the banner is touched, so rejected text leaves the current items scrolling.
    if (!ParseBannerLines(text, lines)) return;
    const bool running = m_banner.IsRunning();
    m_banner.Stop();
    m_banner.Clear();
    for (const BannerLine& line : lines) m_banner.AddItem(line.text, line.address, line.action);
    if (running) m_banner.Start(true);
}

void CIntroDlg::CheckNewVersion(const std::string& line) {
    const std::string address = NewVersionDownloadAddress(line);
    if (address.empty()) return;
    COptions* opts = COptions::GetInstance(true);
    if (opts != nullptr && IsUpdateNoticeBlocked(IntroClockNow(), opts->updateBlockTime)) return;
    RunUpdateNotice(address);
}

void CIntroDlg::RunUpdateNotice(const std::string& downloadAddress) {
    CUpdateDlg notice(this);
    if (notice.DoModal() != IDOK) return;
    // The page opens before the tabs are asked to close, so the user gets it even if the program
    // stays open.
    OpenWebPageAddress(downloadAddress);
    // A page with unsaved work may keep the program running.
    CMainWindow* main = GetMainWindow();
    if (main != nullptr && !main->ClosePages()) return;
    PostQuitMessage(0);
}
