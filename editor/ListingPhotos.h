#pragma once

#include "PicEditItem.h"
#include "core/PicListBean.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The listing editor's photos: the list the grid shows, built from the listing (the service's
// photos, or an outbox row's files), the photos the dealer adds (each encoded off the main thread
// and joining the list in the order added, whatever order their preparation ends in), their uploads, and what a tap on a photo does to
// the list. The editor owns it and draws the form again when it asks (redrawWanted).
class ListingPhotos : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxPhotos = 15;
    static constexpr int MinPhotos = 4;

    // How much of the form a change needs drawn again.
    enum class Redraw {
        Now, // the whole form, at once
        Soon, // the whole form, once per turn of the event loop (photos arrive in bursts)
        Thumbnails, // only the photo row, once per turn (a listing photo arrived)
    };

    explicit ListingPhotos(QObject *parent = nullptr);

    const QList<PicEditItemPtr> &items() const { return m_items; }
    void clear() { m_items.clear(); }

    // JPEG of an image by the photo rule (quality 200 / width above 200 points, clamped); empty
    // for an image that cannot be encoded.
    static QByteArray getPicData(const QImage &image);
    // The toast when no more photos may be added.
    static QString limitText();
    // What the dealer is told of a photo that is not ready for a send, or that he tapped too early.
    static QString loadingText(); // a listing photo still on its way
    static QString notLoadedText(bool draft); // a photo that could not be loaded
    static QString uploadingText();
    static QString uploadFailedText();

    // Number of photos that count towards the limit (not deleted), those still being prepared
    // included.
    int countedPhotos() const;
    int freePhotoCount() const { return MaxPhotos - countedPhotos(); }
    // Added photos not in the list yet: being prepared, or ready and waiting for those added
    // before them.
    int pendingPhotos() const { return m_pendingPhotos; }
    // Listing photos still downloading or being read from their files.
    int pendingLoads() const { return m_pendingLoads; }
    // Listing photos whose small copy has not been asked for yet (loadSmallCopies asks).
    int smallCopiesToAsk() const { return int(m_awaitingSmall.size()); }
    // A photo's image is still downloading or being read from its file.
    bool anyLoading() const;
    // Every photo shows in the grid, at least by its small copy.
    bool allShown() const;
    // A photo uploads, or an added photo is still being prepared (its upload follows).
    bool anyUploading() const;
    // A photo is on its way: loading or uploading. It ends by itself, ready or failed.
    bool anyOnItsWay() const { return anyLoading() || anyUploading(); }
    bool anyUploadFailed() const;
    // A photo that is not deleted and not uploading has no name on the service: its upload
    // failed, or has not run (its file is still being read, or could not be read).
    bool photosMissingNames() const;
    // A photo that is not deleted and not loading has no image: its download or file read failed
    // (loadFailed).
    bool anyNotLoaded() const;
    // The one check of the photos before a draft save or publish, asked by every send of the editor
    // (his "发布" and "保存", the drafts' automatic publish, the send after a question) before it
    // writes anything: why the photos keep it from going out now, or a null text when every photo
    // that is not deleted has its image (the file the send writes) and its name on the service.
    // Said in the order the dealer deals with it, the first found: a photo loading
    // (loadingText), an upload under way (uploadingText), a photo not loaded (notLoadedText), a
    // photo without its name (uploadFailedText).
    QString unsendableText(bool draft) const;

    // The service's photos of a listing: the grid's list, each photo loading (its slot shows
    // the placeholder); loadSmallCopies fetches a small copy of each for the grid, and
    // loadWholePhotos then the whole photos.
    void loadListingPhotos(const QList<PicListBeanPtr> &photos);
    // Downloads and decodes the small copies of the listing's photos (off the main thread).
    void loadSmallCopies();
    // Loads the whole listing photos whose small copies are in the grid.
    void loadWholePhotos();
    // An outbox row's photos, kept as files on the phone (with their edit types): read off the
    // main thread, then uploaded, since the service knows them only once they are.
    void loadPhotoFiles(const QStringList &editTypes, const QStringList &files);

    // Adds images from a source (camera, album, photo assistant): each is encoded off the main
    // thread and uploaded once ready, and joins the list after every photo added before it;
    // never more than the free count.
    void addImages(const QList<QImage> &images);
    void addImageFiles(const QStringList &paths);
    void reupload(const PicEditItemPtr &item);
    // Loads a photo that could not be loaded once more: a listing photo from the service, a photo
    // file from the phone (then uploaded, as loadPhotoFiles does).
    void reload(const PicEditItemPtr &item);
    void removePhoto(const PicEditItemPtr &item);
    void moveToFront(const PicEditItemPtr &item);
    // The photo editor's result for a photo: null deletes it, otherwise the photo is replaced
    // and uploaded again.
    void replaceImage(const PicEditItemPtr &item, const QImage &edited);

Q_SIGNALS:
    // The list or a photo's upload changed.
    void changed();
    void redrawWanted(ListingPhotos::Redraw what);
    // A message for the dealer (a toast).
    void notice(const QString &text);

private:
    void listingPhotoLoaded(const PicEditItemPtr &item, const QImage &image);
    void startUpload(const PicEditItemPtr &item, const QByteArray &jpeg);
    // Prepares `count` photos, each read by `read(index)` off the main thread.
    void prepareInOrder(int count, std::function<QImage(int)> read);
    // Moves the added photos that are ready, from the front of the queue, into the list.
    void joinReady();

    // A photo the dealer added, in the queue from its add until it joins the list.
    struct AddedPhoto
    {
        int position = 0; // in its add
        bool ready = false;
        PicEditItemPtr item; // null for a picture that could not be read
    };

    QList<PicEditItemPtr> m_items;
    // Added photos not in the list yet, in the order added (every add's, the earliest first).
    QList<std::shared_ptr<AddedPhoto>> m_adding;
    int m_pendingPhotos = 0;
    int m_pendingLoads = 0;
    // Listing photos whose small copy is still to load.
    QList<PicEditItemPtr> m_awaitingSmall;
    // Listing photos shown by their small copy, whose whole photo is still to load.
    QList<PicEditItemPtr> m_awaitingWhole;
};
