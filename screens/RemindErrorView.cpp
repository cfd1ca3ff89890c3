/*
 * Stores the frame and the error kind; nothing else is set.
 */
#include "RemindErrorView.h"

RemindErrorView::RemindErrorView(const QRectF &frame, int type, QWidget *parent)
    : ui::View(frame, parent), m_errorType(type)
{ }
