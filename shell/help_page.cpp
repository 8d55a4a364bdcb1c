#include "shell/help_page.h"

#include "platform/desktop.h"
#include "shell/window_registry.h"

#include "build_settings.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quizdesk::ui {

namespace {

constexpr Font kTextFont{"MS Sans Serif", 9.75};
constexpr Font kReturnFont{"MS Sans Serif", 12, true};
constexpr quint32 kMenuColour = 0x80000004u;
constexpr const char *kWebHelp = "Click Here for Web help";

const ControlSpec kNavigation[] = {
    {"Text1", Kind::TextBox, "", {240, 240, 7695, 6375}, kTextFont, kNoColour, kMenuColour, MultiLine | VScroll | Locked},
    {"Command1", Kind::Button, "&Return", {5520, 7080, 2415, 375}, kReturnFont},
    {"HyperLink1", Kind::HyperLink, kWebHelp, {240, 7080, 2175, 375}},
};

const ControlSpec kCertification[] = {
    {"Text1", Kind::TextBox, "", {240, 240, 7575, 7095}, kTextFont, kNoColour, kMenuColour, MultiLine | VScroll | Locked},
    {"Command1", Kind::Button, "&Return", {5400, 7680, 2415, 375}, kReturnFont},
    {"HyperLink1", Kind::HyperLink, kWebHelp, {240, 7920, 2175, 375}},
};

const ControlSpec kReadMe[] = {
    {"Text1", Kind::TextBox, "", {360, 480, 7455, 5295}, kTextFont, kNoColour, kMenuColour, MultiLine | VScroll},
    {"Command1", Kind::Button, "Return", {5400, 6120, 2415, 375}, kReturnFont},
    {"HyperLink1", Kind::HyperLink, kWebHelp, {600, 6120, 2175, 375}},
};

const ControlSpec kOrdering[] = {
    {"Text2", Kind::TextBox, "", {240, 480, 7815, 2895}, kTextFont, kNoColour, kMenuColour, MultiLine},
    {"Command1", Kind::Button, "Return", {5640, 4080, 2415, 375}, kReturnFont},
    {"HyperLink2", Kind::HyperLink, "", {1680, 3600, 3855, 255}},
    {"HyperLink3", Kind::HyperLink, kWebHelp, {240, 4080, 2175, 375}},
};

const HelpLink kWebHelpLink[] = {{"HyperLink1", "help/help.htm", false}};
const HelpLink kOrderingLinks[] = {{"HyperLink2", "order.htm", true}, {"HyperLink3", "help/help.htm", false}};

const HelpPageSpec kPages[] = {
    {"Form31", "Navigation", ":/help/navigation.txt", "Text1", kNavigation, kWebHelpLink},
    {"Form32", "Certification..", ":/help/certification.txt", "Text1", kCertification, kWebHelpLink},
    {"Form33", "Read Me", ":/help/readme.txt", "Text1", kReadMe, kWebHelpLink},
    {"Form34", "Ordering", ":/help/ordering.txt", "Text2", kOrdering, kOrderingLinks},
};

const ControlSpec *findSpec(std::span<const ControlSpec> controls, const char *name)
{
    for (const ControlSpec &row : controls)
        if (qstrcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

// The texts name the vendor's site as {vendor}; the address is a build setting.
QString pageText(const char *resource)
{
    QFile file(QString::fromUtf8(resource));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("{vendor}"), vendorPage({}).toString());
}

} // namespace

std::span<const HelpPageSpec> helpPages() { return kPages; }

QUrl vendorPage(const QString &page)
{
    QString site = QStringLiteral(QUIZDESK_VENDOR_URL);
    if (!site.endsWith(u'/'))
        site += u'/'; // so that the page is resolved under the site, not beside it
    return QUrl(site).resolved(QUrl(page));
}

HelpPage::HelpPage(const HelpPageSpec &row) : FormBase(QString::fromUtf8(row.name), Placement::Maximized), m_spec(row)
{
    setWindowTitle(QString::fromUtf8(row.caption));
    buildFrom(row.controls);
    setupText();
    setupLinks();
    setupReturn();
}

void HelpPage::setupText()
{
    QPlainTextEdit *box = m_controls.textBox(QString::fromUtf8(m_spec.textBox));
    box->setPlainText(pageText(m_spec.textResource));
    box->setAccessibleName(windowTitle());
    const ControlSpec *row = findSpec(m_spec.controls, m_spec.textBox);
    if (row && !(row->flags & VScroll))
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void HelpPage::setupLinks()
{
    for (const HelpLink &link : m_spec.links) {
        QLabel *label = m_controls.label(QString::fromUtf8(link.control));
        const QString address = vendorPage(QString::fromUtf8(link.page)).toString();
        const ControlSpec *row = findSpec(m_spec.controls, link.control);
        const QString text = link.showsAddress || !row ? address : QString::fromUtf8(row->caption);
        label->setTextFormat(Qt::RichText); // the link is the program's own markup
        label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped()));
        label->setToolTip(address);
        connect(label, &QLabel::linkActivated, this, &HelpPage::openLink);
    }
}

void HelpPage::setupReturn()
{
    connect(m_controls.button(QStringLiteral("Command1")), &QPushButton::clicked, this, &HelpPage::returnToMain);
}

void HelpPage::returnToMain()
{
    hide();
    windows().show(QStringLiteral("Form1"));
}

void HelpPage::openLink(const QString &address)
{
    // A link that cannot be opened is the desktop's concern; the page goes on.
    platform::desktop().openUrl(QUrl(address));
}

} // namespace quizdesk::ui
