/*
 * Shows a headline or a progress text elided to the label's contents width, followed in headline
 * mode by a link. Show rebuilds the rich text each time the text, the mode or the width changes.
 * The size hint asks only for an ellipsis and the link, and the expanding policy supplies the
 * rest.
 */
#include "ui/qt/RunSummaryLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>

RunSummaryLabel::RunSummaryLabel(const QString& linkText, QWidget* parent) : LinkLabel(parent), linkText_(linkText)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void RunSummaryLabel::SetHeadline(const QString& headline)
{
    headline_ = headline;
    progress_ = false;
    Show();
}

void RunSummaryLabel::SetProgress(const QString& progress)
{
    headline_ = progress;
    progress_ = true;
    Show();
}

QSize RunSummaryLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // The width of "… " plus the link: enough for an ellipsis and the whole link with the headline
    // elided away.
    const int link = fontMetrics().horizontalAdvance(QStringLiteral("… ") + linkText_);
    return {margins.left() + link + margins.right(), QLabel::sizeHint().height()};
}

void RunSummaryLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Show();
}

void RunSummaryLabel::Show()
{
    const QFontMetrics metrics = fontMetrics();
    if (progress_) {
        // A progress text gets the full width because no link follows it.
        setText(metrics.elidedText(headline_, Qt::ElideRight, contentsRect().width()).toHtmlEscaped());
        return;
    }
    // The room left after a space and the link is clamped to zero below, so a narrow label elides
    // the headline away entirely but still shows the whole link.
    const int room = contentsRect().width() - metrics.horizontalAdvance(QLatin1Char(' ') + linkText_);
    const QString shown = metrics.elidedText(headline_, Qt::ElideRight, std::max(0, room));
    // Escaping comes after eliding, so the width is measured on the visible text and "&" or "<" in
    // a headline is not read as markup; "details" is the href the link reports when clicked.
    setText(shown.toHtmlEscaped() + QStringLiteral(" <a href=\"details\">%1</a>").arg(linkText_.toHtmlEscaped()));
}
