#pragma once

#include <QString>
#include <functional>

// Note-book file operations: template copies, sizes, safe compaction and copies.
namespace WorkWithDefaultBase {

// A new uniquely named empty file "tempbase*.tmp" in the folder of file, then file copied over it.
// Throws std::runtime_error on failure.
QString CopyToTempFile(const QString& file);
bool TryCopyToTempFile(const QString& file, QString* tempName);

bool CreateBaseFromTemplate(const QString& target, const QString& templatePath);

qint64 GetFileSize(const QString& path);  // 0 for a folder or a missing path
int CompressionPercent(quint32 oldSize, quint32 newSize);
// The same for sizes of any length: both are halved together until they fit in 32 bits.
int CompressionPercentOfSizes(qint64 oldSize, qint64 newSize);

// Compacts the note book at source in place: its tables are copied into a new file beside it,
// checked, flushed and renamed over the original. With purgeDeleted the copy leaves out the notes
// deleted from the recycle bin (DELETERECORD TRUE) and every TBALARM row of those notes, so the
// purge costs nothing extra and the original is never written. No connection to source may be
// open. Returns success; on failure the original is untouched and no temporary file remains.
bool CompactBase(const QString& source, QString* error = nullptr, bool purgeDeleted = false);

// Copies the note book at source into target with SQLite's online backup into a temporary file
// beside target, then a rename. On failure target is untouched and no temporary file remains.
bool CopyBaseTo(const QString& source, const QString& target, QString* error = nullptr);

// Test seam for the two operations above: called with the temporary file at "copied" (the copy
// is complete) and at "checked" (verified and flushed, just before the rename). Throwing from it
// fails the operation at that point; changing the file tests the verification. nullptr removes it.
using StageHook = std::function<void(const QString& stage, const QString& tempPath)>;
void SetStageHookForTests(StageHook hook);

}  // namespace WorkWithDefaultBase
