#pragma once

#include "ui/View.h"

// A view that only carries the kind of error it stands for; it draws nothing and holds nothing.
class RemindErrorView : public ui::View
{
    Q_OBJECT
public:
    RemindErrorView(const QRectF &frame, int type, QWidget *parent = nullptr);

    int errorType() const { return m_errorType; }
    void setErrorType(int type) { m_errorType = type; }

private:
    int m_errorType = 0;
};
