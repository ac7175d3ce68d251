// The image of a disc to be written: the directory and file entries gathered
// from the author's folder, the settings of the volume and the plan of the
// ISO 9660 / Joliet / El Torito session built from them. Widget-free.
#pragma once

#include "burner/DiscPlan.h"
#include "burner/FolderLister.h"
#include "burner/ScsiDevice.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct TFEntry;

// One directory of the image.
struct TDEntry {
    QString IsoName;        // short name, upper case; "CD_ROOT" for the root
    QString JolietName;     // long name; "CD Root Directory" for the root
    int64_t IsoSize = 0;    // bytes of its ISO records, a multiple of 2048
    int64_t JolietSize = 0; // bytes of its Joliet records, a multiple of 2048
    QString DirPath;        // upper-case path of Joliet names, "\" for the root
    int IsoStart = 0;       // first sector of its ISO records in the ISO directory area
    int JolietStart = 0;    // likewise in the Joliet directory area
    int Number = 0;         // path-table record number
    int SubDirs = 0;        // directories in it, as planned
    TDEntry *Parent = nullptr;
    TFEntry *FirstChild = nullptr;

    // Our own indexes, so that adding stays linear: the last entry of the
    // list, the entries by upper-cased Joliet name and the short names in use.
    TFEntry *LastChild = nullptr;
    QHash<QString, TFEntry *> ByName;
    QSet<QString> ShortNames;
    QHash<QString, int> ShortNameHints;
};

// One entry of a directory's list: a file, or a node standing for a
// sub-directory.
struct TFEntry {
    QString IsoName;          // short name in upper case, without version
    QString JolietName;       // long name
    std::string SourcePath;   // native path of the source file; empty for nodes
    bool FixedExtent = false; // the extent is an absolute sector of an earlier session
    double FileDate = 0;      // recording date (days since 30 Dec 1899, local)
    int FileZone = UnknownZone; // FileDate's offset from UTC, seconds east
    int64_t IsoSize = 0;
    int64_t JolietSize = 0;
    int IsoExtent = 0;
    int JolietExtent = 0;
    int Attr = 0;             // $10 directory, $02 hidden, $20 archive
    bool ArchiveMark = false;
    bool Executable = false;  // the source (or earlier session) marks it as a program
    bool DotAdded = false;    // JolietName ends in a "." only because the file had no extension
    // The long name the entry came with, when a sibling whose name differs
    // only in case had it first: JolietName is then made unique, and this
    // is the name Rock Ridge keeps. Empty otherwise.
    QString OwnName;
    TDEntry *DirEntry = nullptr;
    TFEntry *Next = nullptr;
};

// The search record a listing hands to the adding operations.
struct TSearchRec {
    QString Name;       // long name
    QString ShortName;  // 8.3 alias; empty: made from the long name
    double Time = -1;   // local time; negative: not convertible
    int Zone = UnknownZone; // Time's offset from UTC, seconds east
    int Attr = 0;
    int64_t Size = 0;
    bool Executable = false;
};

using TDateTime = double;

// Turns a local date and time into days since 30 December 1899 and back.
TDateTime dateTimeFromLocal(const QDateTime &local);
void decodeDateTime(TDateTime t, int &year, int &month, int &day, int &hour,
                    int &minute, int &second, int &centis);

// The longest name, in UTF-16 units, that the image gives a file or folder.
constexpr int MaxNameUnits = 109;

// 2048-byte sectors; SectorsOf rounds up.
constexpr int64_t SectorSize = 2048;
inline int64_t SectorsOf(int64_t bytes) { return (bytes + SectorSize - 1) / SectorSize; }

class TCacheThread;

// The burner: the drive (a SCSI device), the entry tree of the image and the
// plan of its session.
class TMyCDB : public burner::TMySCSIDevice, public DiscPlan {
    Q_OBJECT
public:
    using TAddFileEvent = std::function<void(TMyCDB *, const std::string &FullPath,
                                             QString &LongFileName, QString &ShortFileName,
                                             TDateTime &DateTime, int Attr, int64_t FileSize,
                                             bool &Skip)>;
    using TAddDirEvent = std::function<void(TMyCDB *, QString &LongName, QString &ShortName, bool &Skip)>;
    using TWriteDoneEvent = std::function<void(TMyCDB *, const QString &Error)>;
    using TShowMessageEvent = std::function<void(TMyCDB *, const QString &Text, int Kind)>;
    using TNotifyEvent = std::function<void(TMyCDB *)>;

    explicit TMyCDB(QObject *parent = nullptr);
    // A burner on the given binding (tests pass one over simulated drives).
    explicit TMyCDB(burner::AspiBinding &binding, QObject *parent = nullptr);
    ~TMyCDB() override;

    // Published settings of the image.
    QString IdVolume, IdSystem, IdVolumeSet, IdPublisher, IdPreparer, IdApplication;
    QString FileCopyright, FileAbstract, FileBibliographic;
    TDateTime DateCreation = 0;
    TDateTime DateModification = 0;
    bool JolietFileSystem = true;
    // Rock Ridge entries in the ISO tree: the POSIX modes (a program stays a
    // program on a Linux desktop), the full names and the times.
    bool RockRidge = true;
    bool ReplaceFile = false;
    bool FinalizeTrack = true;
    bool PerformOPC = false;
    bool WritePostGap = true;
    QString ISOFileName;

    int CacheSize() const { return m_cacheSize; }
    void SetCacheSize(int value);
    QString Version() const { return QStringLiteral("1.23"); }
    void SetVersion(const QString &) {}

    TAddFileEvent OnCreateFile;
    TAddDirEvent OnCreateDir;
    TWriteDoneEvent OnWriteCd;
    TNotifyEvent OnTrack;

    // Boot settings.
    bool Bootable = false;
    std::string BootImage;

    // Set by the writer window before adding: derived destinations keep only
    // the last element of the source path.
    bool UseLastPathElement = false;
    // The canonical path of the folder being added: a link that leads out
    // of it is not followed. Empty: AddFolder takes its own folder.
    std::string LinkRoot;
    // Whether the listed entry at path is a link out of LinkRoot (logged).
    bool leadsOut(const ListedEntry &e, const std::string &path);
    // Logs "--- SKIPING; " with the reason and the path, and counts the
    // entry as left out of the image.
    void LeaveOut(const QString &reason, const std::string &path);
    // Files and folders of the source left out of this image, each with its
    // "SKIPING" line. Cleared by NewImage.
    int LeftOut() const { return m_leftOut; }
    // Of those, the entries of an earlier session that its import left
    // out, each with its "ERROR IMPORTING SESSION" line.
    int ImportLeftOut() const { return m_importLeftOut; }
    // The file an ISO save writes: when it already lies in the folder being
    // added (an earlier save into the CD root), it is left out of its own
    // image. Set after NewImage, which forgets it.
    void SetImageTarget(const std::string &path);

    // Where listings come from and what time it is; tests install fakes.
    void setLister(FolderLister *lister) { m_lister = lister ? lister : &realFolderLister(); }
    FolderLister &lister() const { return *m_lister; }
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // The image.
    bool NewImage(int MaxFiles, int MaxDirs);
    void ResetImage() { NewImage(65535, 8191); }
    TDEntry *NewDirEntry();
    TFEntry *NewFileEntry();
    int AddFile(const QString &DestPath, const std::string &FileName, bool DeriveDest);
    int AddFolder(TDEntry *Dir, const std::string &Path, const QString &Mask, int Attr,
                  bool Recursive, bool DeriveDest, bool ArchiveOnly);
    bool InsertFileEntry(TDEntry *Dir, const TSearchRec &rec, bool ArchiveMark, int FixedSector,
                         const std::string &FullPath);
    TDEntry *AddDirEntry(TDEntry *Parent, const TSearchRec &rec);
    TDEntry *AddDirByName(TDEntry *Parent, const QString &Name, int Attr);
    void ForceDirPath(const QString &Path);
    TDEntry *FindDir(const QString &Path) const;
    TFEntry *FindEntry(TDEntry *Dir, const QString &Name) const;
    int DirCount() const { return int(m_dirTable.size()) - 1; }
    int EntryCount() const { return int(m_fileTable.size()); }
    int64_t SectorsToWrite() const;

    void DeleteFileEntry(TFEntry *entry);
    void DeleteDirEntry(TDEntry *dir);
    void RemoveChild(TDEntry *Dir, TFEntry *node);
    void ClearDirChildren(TFEntry *node);
    void DeleteDirTree(TDEntry *dir);
    void RemoveByName(const QString &ParentPath, const QString &Name);
    void RemoveEmptyDirs();
    void ClearArchiveFlags() {} // no archive bit on this system

    // The tables.
    TDEntry *RootDir = nullptr;
    const std::vector<TDEntry *> &DirTable() const { return m_dirTable; }
    const std::vector<TDEntry *> &IsoDirOrder() const { return m_isoDirOrder; }
    const std::vector<TDEntry *> &JolietDirOrder() const { return m_jolietDirOrder; }
    const std::vector<TFEntry *> &FileTable() const { return m_fileTable; }
    int MaxFiles() const { return m_maxFiles; }
    int MaxDirs() const { return m_maxDirs; }
    int TimeZoneOffset() const { return m_zone; } // 15-minute units east of UTC
    // The offset from UTC, in seconds east, of a local date of the image:
    // known where the date was read (a listing, an earlier session), else
    // the one the zone of the image's clock has at that date, so that a
    // date of summer keeps its summer time in a winter image.
    int ZoneOfDate(TDateTime local, int known = UnknownZone) const;

    // The plan of the session (the DiscPlan this burner is), made from the
    // entry tree; then the structures written from tree and plan into
    // StructureStream.
    bool PlanLayout(bool ForIsoFile);
    bool BuildStructures(bool ForIsoFile);
    bool PrepareImage(bool ForIsoFile) { return PlanLayout(ForIsoFile); }
    // Disc planning: set while a burn plans, so that the plan asks the drive
    // where the session starts; PlanError says why a burn must not go on.
    bool Burning = false;
    QString PlanError;
    // Why the image cannot be written whole (a file it cannot hold); a burn
    // or save of it ends with this text at once. Cleared by NewImage.
    QString ImageError;
    bool GetNextWritableAddress();
    int ReadVolumeSpaceSize();
    // Session import: SessionNo 255 is the newest session, Dir nil the root.
    bool ImportSession(std::uint8_t SessionNo, TDEntry *Dir);
    // Reads one 2048-byte sector of the disc; false when it cannot.
    using SectorReader = std::function<bool(std::uint32_t lba, std::uint8_t *buffer)>;
    // The session whose descriptors start at start + 16, read through read.
    bool ImportVolume(const SectorReader &read, std::uint32_t start, TDEntry *Dir);
    bool ImportJolietDir(int Extent, int Size, TDEntry *Dir);
    bool ImportIsoDir(int Extent, int Size, TDEntry *Dir);
    QByteArray StructureStream;
    QByteArray DescriptorCopy; // 65,537 bytes: system area and descriptors, FFh beyond
    bool BuiltForIsoFile = false;

    // Progress and end of a save.
    std::atomic<int64_t> BytesWritten{0};
    QString EndText;

    // Runs fn on the owner's thread, behind every message posted before it.
    void postToOwner(std::function<void()> fn);

private:
    void init();
    // The stages of PlanLayout.
    void planSessionStart(bool ForIsoFile);
    void planDirectoryOrder();
    void planDirectorySizes(int64_t &isoDirSectors, int64_t &jolietDirSectors);
    void planPathTableSizes();
    void planAreas(int64_t isoDirSectors, int64_t jolietDirSectors, int64_t bootSize);
    void planFileExtents();
    struct ImportState {
        std::uint64_t volumeEnd = 0;
        QSet<std::uint32_t> visited;
        int depth = 0;
        bool full = false;
    };
    bool importDir(std::uint32_t extent, std::uint32_t size, TDEntry *Dir, bool joliet);
    // The Rock Ridge modes and names of the ISO tree's files, by extent,
    // for an import of the Joliet tree.
    struct PosixInfo {
        bool executable = false;
        QString name;
    };
    void collectPosix(std::uint32_t extent, std::uint32_t size, int depth);
    QHash<std::uint32_t, PosixInfo> m_importPosix;
    // Extents that more than one file of the ISO tree points at (links, or
    // a writer that stores equal files once): their names say nothing of
    // which file a Joliet record is.
    QSet<std::uint32_t> m_posixShared;
    QSet<std::uint32_t> m_posixVisited;
    bool m_importRockRidge = false;
    int m_importSuSkip = 0;
    // The Rock Ridge mode and name of one ISO record r of length len; false
    // when it has no PX entry.
    bool readPosix(const std::uint8_t *r, std::uint32_t len, PosixInfo &out);
    // An entry (or folder) of the earlier session left out: its line, and
    // the count.
    void importSkip(const QString &what);
    void importLeaveOut(const QString &line);
    // The path of an entry of dir by the long names, "\Docs\name".
    QString pathInImage(const TDEntry *dir, const QString &name) const;
    ImportState m_import;
    SectorReader m_importReader;
    void freeEntries();
    QString shortNameFor(TDEntry *dir, const QString &longName, bool isDir) const;
    int addFolderRec(TDEntry *Dir, const std::string &Path, const QString &Mask, int Attr,
                     bool Recursive, bool DeriveDest, bool ArchiveOnly,
                     std::vector<std::pair<uint64_t, uint64_t>> &onPath);
    TDEntry *chooseDest(TDEntry *Dir, const std::string &Path, bool forFile, bool DeriveDest,
                        const QString &DestPath);
    // The long name of an entry as its source named it.
    static QString ownNameOf(const TFEntry *e);
    // longName made unique among Dir's entries, as short names are: "~N"
    // before the extension (folders have none).
    QString uniqueLongName(const TDEntry *Dir, const QString &longName, bool isDir) const;

    int m_cacheSize = 4194304;
    int m_maxFiles = 0, m_maxDirs = 0;
    int m_zone = 0;
    // The zone of the image's clock: the system's, or the clock's own
    // (a fixed offset) where it has one.
    bool m_localClock = true;
    QTimeZone m_clockZone;
    // A moment in the zone of the image's clock.
    QDateTime inClockZone(const QDateTime &moment) const;
    std::atomic<int> m_leftOut{0};
    std::atomic<int> m_importLeftOut{0};
    bool m_hasTarget = false;
    uint64_t m_targetDevice = 0, m_targetInode = 0;
    // Whether a listed file is the image being saved (logged, left out).
    bool isImageTarget(const ListedEntry &e, const std::string &path);
    std::vector<TDEntry *> m_dirTable, m_isoDirOrder, m_jolietDirOrder;
    std::vector<TFEntry *> m_fileTable;
    QHash<QString, TDEntry *> m_dirsByPath;
    FolderLister *m_lister;
};

// Display text of a native path: its bytes as UTF-8, with control
// characters and bytes that are no valid UTF-8 written as \xNN.
QString displayPath(const std::string &native);
// The text with every control character written as \xNN (line feeds and
// carriage returns kept when asked).
QString escapeControls(const QString &text, bool keepLineBreaks = false);
