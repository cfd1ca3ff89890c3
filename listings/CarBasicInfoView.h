#pragma once

#include "core/CarMoreDeatilBean.h"

#include "ui/View.h"

class PQLabel;

// The fourteen basic facts of a listing, caption and value, in two columns. Built once from
// the detail record; it sets its own height (172 for the fourteen facts).
class CarBasicInfoView : public ui::View
{
    Q_OBJECT
public:
    CarBasicInfoView(const QRectF &frame, const CarMoreDeatilBeanPtr &carInfo, QWidget *parent = nullptr);

    CarMoreDeatilBeanPtr carInfo() const { return m_carInfo; }
    // The captions and values in order.
    QList<PQLabel *> captionLabels() const { return m_captions; }
    QList<PQLabel *> valueLabels() const { return m_values; }

    // The fourteen (caption, value) pairs a record shows.
    static QList<QPair<QString, QString>> facts(const CarMoreDeatilBean &car);

private:
    void subViewsInit();

    CarMoreDeatilBeanPtr m_carInfo;
    QList<PQLabel *> m_captions;
    QList<PQLabel *> m_values;
};
