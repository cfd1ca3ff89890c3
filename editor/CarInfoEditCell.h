#pragma once

#include "PicEditItem.h"
#include "ui/TableViewCell.h"

#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>

class PQLabel;
class DLImageView;
namespace ui {
class Button;
class ImageView;
class Switch;
class TextField;
class TextView;
class View;
} // namespace ui

// One row of the listing form. A cell is made in one style and then only shows the value the
// editor hands it, takes the dealer's input within fixed limits and reports what happened
// through the callbacks the editor sets; it keeps no listing data of its own.
class CarInfoEditCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    enum EditStyle {
        DetailStyle = 0,
        SwitchStyle = 1,
        TextStyle = 2,
        PhotoGridStyle = 3,
        DescriptionStyle = 4
    };

    // The row code of the dealer-named model name: free text; every other code is a number.
    static constexpr int FreeTextEditType = 1;
    static constexpr int FreeTextLimit = 20;
    static constexpr int NumberLimit = 10;
    static constexpr int DescriptionLimit = 1000;
    // A photo thumbnail's tag is this plus the photo's index in the editor's list.
    static constexpr int PhotoTagBase = 10000;
    static constexpr int MaxPhotos = 15;

    using InfoChangeBlock = std::function<void(const QString &)>;
    using AddImageBlock = std::function<void(ui::Button *)>;
    using ChooseImageBlock = std::function<void(DLImageView *)>;
    using AddTextBlock = std::function<void(int)>;

    // A style outside 0 to 4 gives a plain cell with nothing added.
    CarInfoEditCell(int style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~CarInfoEditCell() override;

    int carInfoEditCellStyle() const { return m_style; }

    // Text for the detail, switch, text and description styles. A text field or text view the
    // dealer is typing in keeps its text: what is typed reaches the editor when editing ends.
    void setData(const QVariant &value);
    // The editor's photo list for the photo grid; the grid is rebuilt from it every time.
    void setData(const QList<PicEditItemPtr> &photos);
    // Text style: shows the hint bubble with the text under the title.
    void setDetailTitle(const QString &text);

    void setEnableSelect(bool enable);
    bool EnableSelect() const { return m_enableSelect; }
    // A cell that changes rows while its text is being edited ends the edit first, so the text
    // reaches the row it was typed for.
    void setEditType(int editType);
    int editType() const { return m_editType; }

    void infoChange(InfoChangeBlock block) { m_infoChange = std::move(block); }
    void addImage(AddImageBlock block) { m_addImage = std::move(block); }
    void chooseImage(ChooseImageBlock block) { m_chooseImage = std::move(block); }
    // Also records the "clickMyTemplate" usage event, every time it is set.
    void addTextToTextView(AddTextBlock block);

    // Reports the text to the editor's change callback.
    void changeData(const QString &text);

    ui::ImageView *detailBgView() const { return m_detailBgView; }
    ui::Switch *Button_switch() const { return m_switch; }
    ui::TextField *textField() const { return m_textField; }
    ui::TextView *textView() const { return m_textView; }
    ui::View *lineView() const { return m_lineView; }
    PQLabel *tishiLabel() const { return m_tishiLabel; }
    PQLabel *pointLabel() const { return m_pointLabel; }
    ui::Button *addImageButton() const { return m_addImageButton; }
    ui::Button *templateButton() const { return m_templateButton; }
    // The photo grid's thumbnails of the last layout, in order.
    QList<DLImageView *> thumbnails() const;

    // What the text field does with one change, judged on its text before the change and on
    // the replacement text.
    enum class InputVerdict { Accept, Refuse, RefuseWithToast };
    static InputVerdict checkTextChange(int editType, const QString &current, const QString &replacement);
    // A number field's text once editing ends: "007" -> "7", "12.345" -> "12.34", "." -> "0".
    static QString normalizedNumber(const QString &text);
    // The photo row's height for the editor's list.
    static qreal photoRowHeight(const QList<PicEditItemPtr> &photos);

    void layoutSubviews() override;

Q_SIGNALS:
    // The dealer began working in the row: its text field or description box took the focus for
    // typing, he turned its switch or opened its template sheet.
    void dealerBegan();

private:
    void buildDetail();
    void buildSwitch();
    void buildText();
    void buildPhotoGrid();
    // Brings the grid's thumbnails up to date in place when it shows the same photos in the same
    // order; false when it has to be laid out again.
    bool refreshGrid(const QList<PicEditItemPtr> &photos);
    void buildDescription();
    void addLine();
    void textEdited(const QString &text);
    void textEditingEnded();
    void descriptionChanged();
    void showTemplateSheet();
    void keyboardWillShow(const QRect &frame);
    void keyboardWillHide();
    void toast(const QString &message);

    int m_style;
    int m_editType = 0;
    bool m_enableSelect = true;
    ui::View *m_lineView = nullptr;
    ui::Switch *m_switch = nullptr;
    ui::TextField *m_textField = nullptr;
    ui::ImageView *m_detailBgView = nullptr;
    ui::TextView *m_textView = nullptr;
    PQLabel *m_tishiLabel = nullptr;
    PQLabel *m_pointLabel = nullptr;
    ui::Button *m_addImageButton = nullptr;
    ui::Button *m_templateButton = nullptr;
    QList<QPointer<DLImageView>> m_thumbnails;
    // What the grid was laid out for: the photos in order, whether each was deleted, and the
    // image each shown thumbnail draws.
    QList<const PicEditItem *> m_gridPhotos;
    QList<bool> m_gridDeleted;
    QList<qint64> m_gridImages;
    // The text field's text as last changed.
    QString m_acceptedText;
    bool m_cutting = false;

    InfoChangeBlock m_infoChange;
    AddImageBlock m_addImage;
    ChooseImageBlock m_chooseImage;
    AddTextBlock m_addText;
};
