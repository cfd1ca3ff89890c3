#pragma once

#include "ImageHelperManager.h"
#include "SimpleCam.h"
#include "screens/MTableViewController.h"
#include "screens/PQLabel.h"

#include <QPointer>

namespace ui {
class Button;
}

// The photo-assistant album: the album's photos by day, newest first, below a row with the
// camera button; "共享" opens the Wi-Fi share. The folder is listed anew on every appearance,
// so photos a desktop stored over the share show when the share closes.
class ImageHelperController : public MTableViewController, public SimpleCamDelegate
{
    Q_OBJECT
public:
    explicit ImageHelperController(QObject *parent = nullptr);

    void viewWillAppear(bool animated) override;

    // Lists the folder again and redraws.
    void reloadImageTableView();
    // The camera, for one photo that goes into the album.
    void addButtonPressed();
    void simpleCamdidFinishWithImageArray(const QList<QImage> &images) override;
    // Opens the photo editor on an album photo: a saved edit joins the album as a new photo
    // (the photo itself stays), a delete removes the photo's file.
    void editImage(const QString &path);
    // Opens the Wi-Fi share.
    void ftpSever();

    const ImageDayGroups &groups() const { return m_groups; }
    ui::Button *shareButton() const { return m_shareButton; }
    ui::Button *cameraButton() const { return m_cameraButton; }
    PQLabel *emptyHint() const { return m_emptyHint; }

    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRows(ui::TableView *, int) override { return int(m_groups.size()) + 1; }
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

Q_SIGNALS:
    // The folder was listed and the table redrawn.
    void reloaded();
    // Photos from the camera or the photo editor were written (paths) or failed (error).
    void photosSaved(const QStringList &paths, const QString &error);
    // An album photo could not be opened in the editor; the reason is on screen.
    void editRefused(const QString &reason);

protected:
    void viewDidLoad() override;

private:
    void saveImages(const QList<QImage> &images);

    ImageDayGroups m_groups;
    QPointer<ui::Button> m_shareButton;
    QPointer<ui::Button> m_cameraButton;
    QPointer<PQLabel> m_emptyHint;
    LoadingWait m_listingWait; // the popup until the album is listed
};
