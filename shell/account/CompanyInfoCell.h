#pragma once

#include "ui/TableViewCell.h"

class PQLabel;

// A row of the company screen: the cell's own text label shows the row's label, DataLabel the
// value, in a column `width` points wide that ends 10 points before the right edge.
class CompanyInfoCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    CompanyInfoCell(Style style, const QString &reuseIdentifier, qreal width, QWidget *parent = nullptr);

    PQLabel *DataLabel() const { return m_dataLabel; }
    void setDataLabel(PQLabel *label) { m_dataLabel = label; }

private:
    PQLabel *m_dataLabel = nullptr;
};
