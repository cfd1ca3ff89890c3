#pragma once

#include "core/CarMoreDeatilBean.h"

#include "ui/View.h"

class PaomaLabel;

// The configuration of a listing's model as a grid of chips, four to a row, the items the car
// has highlighted in blue. Built once from the detail record; it sets its own height when the
// record lists configuration items and keeps the height it was given otherwise.
class CarBasicSetView : public ui::View
{
    Q_OBJECT
public:
    CarBasicSetView(const QRectF &frame, const CarMoreDeatilBeanPtr &carInfo, QWidget *parent = nullptr);

    CarMoreDeatilBeanPtr carInfo() const { return m_carInfo; }
    QList<PaomaLabel *> chips() const { return m_chips; }

    // One chip of the grid at place `index`: a marquee label, blue with white text when `on`,
    // else clear with grey text and a thin grey border. The detail's services use it too.
    static PaomaLabel *makeChip(QWidget *parent, int index, const QString &text, bool on);
    // The height of a grid of n chips (20 for none).
    static qreal gridHeight(int n);
    // The height the view takes for the record when given `given`: its grid's when the record
    // lists configuration items, else `given`.
    static qreal heightFor(const CarMoreDeatilBean &car, qreal given);

private:
    void basicSetBarViewInit();

    CarMoreDeatilBeanPtr m_carInfo;
    QList<PaomaLabel *> m_chips;
};
