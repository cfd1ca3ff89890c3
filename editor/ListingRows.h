#pragma once

#include "core/CarMoreDeatilBean.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class CheXingChoice;
class KXPickerView;

namespace ui {
class ViewController;
}

// What the rows need of the form that shows them (the listing editor): its model state, and the
// pickers, screens and toasts a tap opens. An answer a picker brings comes back through
// handChoice, the way the form's own pickers answer.
class ListingRowHost
{
public:
    virtual CarMoreDeatilBeanPtr carInfo() const = 0;
    // Whether the dealer names the model instead of choosing it from the catalogue.
    virtual bool DIYCheXing() const = 0;
    // Whether the catalogue picker may start from the brand (else from the record's series).
    virtual bool CanChangeCarPinPai() const = 0;
    virtual QString contactText() const = 0;
    virtual void loadPriceRange() = 0;
    // The model row's write-back.
    virtual void chooseCheXing(const CheXingChoice &choice) = 0;
    // Writes a picker's answer for a row code.
    virtual void handChoice(int editType, const QVariant &value) = 0;
    // Shows a bottom picker whose answer goes to the row code; the form takes the picker.
    virtual void showPicker(KXPickerView *picker, int editType) = 0;
    virtual void openCityPicker(int editType) = 0;
    virtual void pushScreen(ui::ViewController *screen) = 0;
    virtual void showToast(const QString &text) = 0;

protected:
    ~ListingRowHost() = default;
};

// One row of the listing form, by its row code: everything the editor needs to title it, show
// the record's value in it, open its picker on a tap, write the answer back, check it before a
// publish and decide whether the dealer may tap it.
struct ListingRow
{
    using Host = ListingRowHost;
    using Record = CarMoreDeatilBean;

    // What the form does once an answer is written into the record.
    enum class After {
        ShowValue, // the row shows the stored value again (a detail row only)
        ReloadForm, // other rows depend on the answer: the whole form is drawn again
        Nothing, // the row already shows the answer, or the write-back redrew the form itself
    };

    int code = -1;
    int section = 0; // CarInfoEditViewController::Section
    // Shown only while the dealer names the model (not chosen from the catalogue).
    bool dealerNamedOnly = false;
    QString title{}; // null for the description
    int style = 0; // CarInfoEditCell::EditStyle
    QStringList options{}; // the bottom picker's options, for rows that open one
    std::function<QString(const Host &, const Record &)> shown{};
    // What a tap opens; none: a tap does nothing.
    std::function<void(Host &, Record &)> picker{};
    std::function<After(Host &, Record &, const QVariant &)> writeBack{};
    // The check before a publish: the text to show, or a null text when the row passes. Rows are
    // checked in the table's order.
    std::function<QString(const Host &, const Record &)> check{};
    // Whether the dealer may tap the row (a right, or a value the row depends on); none: always.
    std::function<bool(const Host &, const Record &)> right{};
};

// The listing form's rows in the form's order: the main details (0 to 17), the optional ones
// (200 to 203) and the description (300).
class ListingRows
{
public:
    static const QList<ListingRow> &all();
    // The row of a code; nullptr for an unknown code.
    static const ListingRow *find(int code);
    // The codes of a section, in order.
    static QList<int> codesIn(int section);
    // The main section's codes as the editor keeps them: with the dealer-named model's rows or
    // without.
    static QStringList mainCodes(bool dealerNamed);

private:
    static QList<ListingRow> make();
};
