#pragma once

#include "ListingPhotos.h"
#include "ListingRows.h"
#include "PicEditItem.h"
#include "PublishPreparation.h"
#include "core/CarMoreDeatilBean.h"
#include "core/ListingRef.h"
#include "core/ListingState.h"
#include "core/OutboxState.h"
#include "screens/KXPickerView.h"
#include "screens/UIBaseViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class CarInfoEditCell;
class CheXingChoice;
class DLImageView;

namespace ui {
class TableView;
}

// The listing editor: creates a car listing or changes one, as a four-section form over one
// listing record (`carInfo`): the photos, the main details, the optional details and the
// description. Every opener uses the one entry:
//
//     auto *editor = new CarInfoEditViewController(listing, carStatus);
//     editor->setIsNewCar(true);                 // or setUpDataWhenLoadFinish(true)
//     navigationController()->pushViewController(editor, true);
//
// listing: a listing of the service, an outbox row, or none (ListingRef()) for a new listing.
// carStatus: the listing state of the list that opened the editor, None for a new listing. The
// editor hands nothing back: a draft save or publish tells the lists what its answer may have
// changed from the publish's own completion (PublishOperations::publish, through tellLists and
// ListReloadVersion), also when the editor is gone by then; after a successful one the editor
// leaves by itself, with whatever covers it.
//
// setUpDataWhenLoadFinish(true) (the drafts' "发布"): once the record and its photos are in and
// the editor is in front, it publishes by itself, for a dealer who leaves the form alone. The
// dealer who starts working in the form first (a row that opens a list, sheet or picker, the
// photo sheet, a tap on a photo, also one still on its way, a text field or the description taken
// for typing, a switch turned, his own "发布" or "保存" tapped, whatever he answers and whatever
// the service says) calls it off: nothing goes out under his hands, and "发布" is his to tap, as
// for any draft.
//
// Nothing goes out, by itself or from his buttons, while a photo of the listing has no image (the
// file a send writes) or no name on the service. Every send asks the photos' one check
// (photosHoldTheSend), which answers the same for the same photos: a photo still on its way
// (loading or uploading) holds his send with a toast that asks him to wait and send again, and
// keeps the automatic publish waiting until it is in; one that could not be loaded shows so in the
// grid and asks him to load it again (a tap on it) or remove it; one without its name on the
// service asks him to upload it again or remove it.
class CarInfoEditViewController : public UIBaseViewController, public ListingRowHost
{
    Q_OBJECT

public:
    // Row codes of the form.
    enum EditType {
        ModelRow = 0,
        ModelNameRow = 1,
        ExhaustRow = 2,
        GearBoxRow = 3,
        MileageRow = 4,
        PriceRow = 5,
        TransferFeeRow = 6,
        LicensedRow = 7,
        PlateCityRow = 8,
        LicensedTimeRow = 9,
        ExamineRow = 10,
        InsuranceRow = 11,
        FullCardsRow = 12,
        ColorRow = 13,
        InnerColorRow = 14,
        MaintainRow = 15,
        PurposeRow = 16,
        LinkManRow = 17,
        CertificationRow = 200,
        LowestPriceRow = 201,
        ConfigurationRow = 202,
        ServicesRow = 203,
        DescriptionRow = 300
    };
    enum Section { PhotoSection = 0, MainSection = 1, OptionalSection = 2, DescriptionSection = 3 };
    // Tags of the editor's questions and sheets.
    static constexpr int LeaveAlertTag = 50500;
    static constexpr int PublishAlertTag = 20005;
    static constexpr int PhotoSheetTag = 30002;
    // Save kinds of the preparation.
    static constexpr int SaveKindDraft = 10101;
    static constexpr int SaveKindPublish = 10102;
    static constexpr int MaxPhotos = ListingPhotos::MaxPhotos;
    static constexpr int MinPhotos = ListingPhotos::MinPhotos;

    CarInfoEditViewController(const ListingRef &listing, ListingState carStatus, QObject *parent = nullptr);
    ~CarInfoEditViewController() override;

    // ---- entry -----------------------------------------------------------------------------
    void setIsNewCar(bool isNew) { m_isNewCar = isNew; }
    bool isNewCar() const { return m_isNewCar; }
    void setUpDataWhenLoadFinish(bool on) { m_upDataWhenLoadFinish = on; }
    bool upDataWhenLoadFinish() const { return m_upDataWhenLoadFinish; }
    ListingRef listing() const { return m_listing; }
    // The listing's id, of whichever kind.
    QString carID() const { return m_listing.id(); }
    ListingState carStatus() const { return m_carStatus; }
    // Whether carID names an outbox row.
    bool opensOutboxRow() const { return m_listing.isOutboxRow(); }

    // ---- state -----------------------------------------------------------------------------
    CarMoreDeatilBeanPtr carInfo() const override { return m_carInfo; }
    bool DIYCheXing() const override { return m_diyCheXing; }
    void setDIYCheXing(bool on);
    bool CanChangeCarPinPai() const override { return m_canChangeCarPinPai; }
    const QStringList &EditTypeArray() const { return m_editTypeArray; }
    QString priceRange() const { return m_priceRange; }
    // Local-price requests sent and not answered yet.
    int priceRequestsInFlight() const { return m_priceRequests; }
    const QList<PicEditItemPtr> &imageEditArray() const { return m_photos->items(); }
    // The photos: their list, loading, uploads and the changes a tap makes.
    ListingPhotos *photos() const { return m_photos; }
    KXPickerView *pickerview() const { return m_pickerview; }
    ui::TableView *DataTableview() const { return m_table; }
    ui::Button *publishButton() const { return m_publishButton; }
    ui::Button *saveButton() const { return m_saveButton; }
    // Whether the record (and, for a service listing, its detail) has been loaded.
    bool isLoaded() const { return m_loaded; }
    // Whether formShown has come.
    bool isFormShown() const { return m_formSignalled; }

    // ---- operations other parts of the editor call -------------------------------------------
    void loadPriceRange() override;
    void dataTableViewReload();
    // After a successful draft save or publish: pops the editor with every screen over it, and
    // past the listing detail when it lies directly below.
    void popBack();
    void onBack() override;

    // ---- the form ----------------------------------------------------------------------------
    int numberOfSections(ui::TableView *) override { return 4; }
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForHeader(ui::TableView *table, int section) override;
    qreal heightForFooter(ui::TableView *, int) override { return 0; }
    QWidget *viewForHeader(ui::TableView *table, int section) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    // The row code at a row of the form (-1 for the photo row).
    int editTypeAt(const ui::IndexPath &indexPath) const;
    ui::IndexPath indexPathOfEditType(int editType) const;
    // Whether a row may be tapped (rights, licence, model name).
    bool isRowSelectable(int editType) const;
    // The text a row shows for the record as it is.
    QString shownValue(int editType) const;
    // Writes a row's new value into the record (what a cell's write-back does).
    void writeBack(int editType, const QVariant &value);
    // The model row's write-back.
    void chooseCheXing(const CheXingChoice &choice) override;
    // The description templates: 0 uses the template as the description, 1 edits it.
    void loadTemplate(int which);

    // Defaults a record takes before it is shown or sent: the plate city of the dealership, the
    // interior colour, maintenance, purpose and certification values, the remembered contacts
    // and the services padded to the dealership's list.
    void applyDefaults();

    // ---- remembered contacts (per signed-in user) -------------------------------------------
    static QString defaultLinkManKey();
    static QJsonArray defaultLinkManArray();
    static void setDefaultLinkManArray(const QJsonArray &contacts);

    // ---- photos (the work is the photos object's) ---------------------------------------------
    void getImageArray();
    void showActionSheet();
    void photoSheetChosen(int index);
    int countedPhotos() const { return m_photos->countedPhotos(); }
    int freePhotoCount() const { return m_photos->freePhotoCount(); }
    void addImages(const QList<QImage> &images) { m_photos->addImages(images); }
    void addImageFiles(const QStringList &paths) { m_photos->addImageFiles(paths); }
    void imageSelect(int index);
    void reupload(const PicEditItemPtr &item) { m_photos->reupload(item); }
    void removePhoto(const PicEditItemPtr &item) { m_photos->removePhoto(item); }
    void moveToFront(const PicEditItemPtr &item) { m_photos->moveToFront(item); }
    void editImage(const PicEditItemPtr &item);
    int pendingPhotos() const { return m_photos->pendingPhotos(); }
    bool anyUploading() const { return m_photos->anyUploading(); }
    static QByteArray getPicData(const QImage &image) { return ListingPhotos::getPicData(image); }

    // ---- check, draft, publish --------------------------------------------------------------
    // The first failure's text, or a null text when the form may be published.
    QString checkMessage() const;
    bool checkData();
    bool checkInternet(int saveKind);
    void updataButtonPressed();
    void saveButtonPressed();
    void FabuPressed();
    // An earlier send of this listing may have reached the service: the record is marked so
    // (isHandedOver), by its outbox row or by a send of this editor that lost its answer. Then a
    // publish or draft save first asks sendAgainQuestion (the lists' question for a marked row)
    // instead of the usual confirmation.
    bool sendMayHaveArrived() const;
    QString sendAgainQuestion() const;
    // Prepares the record for sending; false (with the photos' check's toast) while a photo is not
    // ready to go out (photosHoldTheSend).
    bool saveBeanToDb(int saveKind, OutboxState sendType);
    void setNewCarInfoOperationType();
    void updataToServer(int saveKind);
    // The operation code a send of this editor would carry.
    QString operationTypeFor(int saveKind) const;
    // The state the listing will have after a successful send of that kind.
    ListingState statusAfter(int saveKind) const;
    // The id sent as DadiId: an outbox row keeps its record's own listing id.
    QString listingIdForSend() const;
    // The piclist value of the send: every photo not deleted, by its service name (empty when it
    // has none, which the publish refuses).
    QString piclistText() const;
    // Test hook: network reachability for checkInternet (default: the platform's answer).
    static void setNetworkCheck(std::function<bool()> check);

Q_SIGNALS:
    // The form is drawn with the listing's record: every row, and the photo grid with a slot for
    // each photo (a photo still on its way shows its placeholder). Comes once, before the
    // listing's photos start loading (they start once this form has been painted).
    void formShown();
    // The record and the first complete form are on screen (after the detail and, for a service
    // listing, its photos arrived).
    void loadFinished();
    // The first complete form is on screen: the record and every photo of the grid, at least as
    // its small copy (the whole photos may still be decoding). Comes once, before or with
    // loadFinished.
    void photosShown();
    void photosChanged();
    // A send finished: success or not, with the toast shown.
    void sendFinished(bool ok, const QString &message);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void keyboardWillShow(const QRect &keyboardFrame) override;

private:
    // What the rows open through the form (ListingRowHost): pickers, screens and toasts, and
    // the answers they bring.
    QString contactText() const override;
    void handChoice(int editType, const QVariant &value) override;
    void showPicker(KXPickerView *picker, int editType) override;
    void openCityPicker(int editType) override;
    void pushScreen(ui::ViewController *screen) override;
    void showToast(const QString &text) override;

    // Sends at once, or after the dealer confirms sendAgainQuestion when sendMayHaveArrived.
    void askBeforeSendingAgain(int saveKind);
    // True, with its toast, while the photos' one check (ListingPhotos::unsendableText) holds a
    // send of that kind: a photo loading or uploading, one not loaded, one without its name on
    // the service. Every send asks it: his buttons before the form's checks and any question, so
    // the same photos give the same answer whatever the form lacks; the send itself once more.
    bool photosHoldTheSend(int saveKind);
    // The dealer began working in the form: the automatic publish is called off.
    void dealerTookTheForm();
    void subViewsInit();
    void setupBarButtons();
    void loadCarInfo();
    void loadFromOutbox();
    void outboxRowLoaded(CarMoreDeatilBeanPtr row);
    void loadFromService();
    void recordLoaded();
    void panduanCarPinpai();
    void setCellDataWithCell(CarInfoEditCell *cell, const ui::IndexPath &indexPath);
    void hidePicker();
    void readRememberedContacts();
    CarInfoEditCell *cellForEditType(int editType) const;
    void checkLoadFinished();
    void formDrawn();
    void checkPhotosShown();
    void connectPhotos();
    void redrawForPhotos(ListingPhotos::Redraw what);
    void scheduleReload();
    void schedulePhotoRefresh();

    ListingRef m_listing;
    ListingState m_carStatus;
    bool m_isNewCar = false;
    bool m_upDataWhenLoadFinish = false;
    bool m_diyCheXing = false;
    bool m_canChangeCarPinPai = true;
    bool m_loaded = false;
    bool m_loadSignalled = false;
    bool m_formSignalled = false;
    bool m_shownSignalled = false;
    bool m_sending = false;
    LoadingWait m_sendWait; // the popup of the send under way
    bool m_reloadScheduled = false;
    bool m_photoRefreshScheduled = false;
    QStringList m_editTypeArray;
    QString m_priceRange;
    int m_priceRequests = 0;
    CarMoreDeatilBeanPtr m_carInfo;
    ListingPhotos *m_photos = nullptr; // a child
    // The checks and photo files of a draft save or publish; the files it wrote are deleted after
    // a successful send, by the next preparation or when the editor goes.
    PublishPreparation m_preparation;
    QVariantList m_cityArray;
    QPointer<KXPickerView> m_pickerview;
    ui::TableView *m_table = nullptr;
    QPointer<ui::Button> m_publishButton;
    QPointer<ui::Button> m_saveButton;
};
