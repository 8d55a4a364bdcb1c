#pragma once

#include "shell/form_base.h"

#include <QUrl>

#include <span>

namespace quizdesk::ui {

// A hyperlink control of a help page and the vendor page it opens.
struct HelpLink {
    const char *control;
    const char *page;       // relative to the vendor's web site
    bool showsAddress;      // the link's text is the page's full address
};

// What tells one help page from another.
struct HelpPageSpec {
    const char *name;            // Form31 .. Form34
    const char *caption;
    const char *textResource;    // the page's text, compiled in
    const char *textBox;
    std::span<const ControlSpec> controls;
    std::span<const HelpLink> links;
};

// The four pages of the Help menu, in menu order.
std::span<const HelpPageSpec> helpPages();

// `page` on the vendor's web site (the build's QUIZDESK_VENDOR_URL).
QUrl vendorPage(const QString &page);

// The Help menu's four information pages are built alike and differ only by
// their row of helpPages(): a text, a Return button and links to the vendor.
// A page is created once and afterwards only hidden and shown, so text typed
// into an unlocked page stays for the rest of the run.
class HelpPage : public FormBase {
    Q_OBJECT
public:
    explicit HelpPage(const HelpPageSpec &row);

protected:
    void onCloseBox() override { returnToMain(); }

private:
    void setupText();
    void setupLinks();
    void setupReturn();

    void returnToMain();
    void openLink(const QString &address);

    const HelpPageSpec m_spec;
};

} // namespace quizdesk::ui
