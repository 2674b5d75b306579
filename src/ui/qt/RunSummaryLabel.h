// The run's one-line summary in the toolbar, with its "Details..." link.
//
// A summary grows with what a run met (names numbered, songs in UTF-8...), and
// the toolbar's row is as wide as the window: rather than let the toolbar
// push the whole line out of sight into its overflow menu, the label takes
// the room the buttons leave and shortens the headline with "…", keeping the
// link that opens the full report.
#pragma once

#include "ui/qt/LinkLabel.h"

#include <QString>

class RunSummaryLabel : public LinkLabel {
public:
    RunSummaryLabel(const QString& linkText, QWidget* parent);

    void SetHeadline(const QString& headline);
    // While a run runs: how far it is, without the link (the report is the
    // last run's, not this one's).
    void SetProgress(const QString& progress);
    // The headline, or the progress while a run shows it.
    const QString& Headline() const { return headline_; }

    // Small, so that the toolbar keeps the label in its row; it then grows
    // into the free room (an expanding size policy).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show();

    QString linkText_;
    QString headline_;
    bool progress_ = false;
};
