// A label whose links are reached with Tab as a control is: the focus that
// Tab brings lands on its first link (Shift+Tab: its last), so that Enter
// follows it at once and the next Tab goes on to the next control.
#pragma once

#include <QLabel>

class LinkLabel : public QLabel {
public:
    explicit LinkLabel(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};
