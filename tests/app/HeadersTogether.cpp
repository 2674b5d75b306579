// A compile check, not a test: every header of ours that builds without Qt,
// in one unit after the system's own headers on Windows. A name of ours that
// meets one of Windows' (a COM type, a function such as GetACP, a macro such
// as DELETE or GetObject) breaks the Windows build here instead of in the
// window that first includes both. Elsewhere it checks that our headers go
// together. The Qt window's headers and the stand-in namespace list are left
// out: neither is built for Windows.
#ifdef _WIN32
#include <windows.h>

#include <objbase.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>
#endif

#include "app/ACOptions.h"
#include "app/EnumString.h"
#include "app/ErrorBox.h"
#include "app/ExceptionHandler.h"
#include "app/ImportRun.h"
#include "app/ImportSummary.h"
#include "app/TextComparer.h"
#include "app/TntStringList.h"
#include "app/Version.h"
#include "cli/ConvertOptions.h"
#include "cli/ProgressBar.h"
#include "compat/ComAutoComplete.h"
#include "compat/ComErrors.h"
#include "compat/ComGuid.h"
#include "compat/ComMemory.h"
#include "compat/ComObject.h"
#include "compat/ComPtr.h"
#include "compat/ComRuntime.h"
#include "compat/ComTypes.h"
#include "compat/ComUnknown.h"
#include "compat/SysUtils.h"
#include "compat/System.h"
#include "library/SongLibrary.h"
#include "library/SongTable.h"
#include "library/TableSource.h"
#include "library/paradox/ByteSource.h"
#include "library/paradox/DataBlocks.h"
#include "library/paradox/Encoding.h"
#include "library/paradox/FieldText.h"
#include "library/paradox/Format.h"
#include "library/paradox/JournalFormat.h"
#include "library/paradox/LibraryBackup.h"
#include "library/paradox/MemoFile.h"
#include "library/paradox/ParadoxSource.h"
#include "library/paradox/ParadoxTable.h"
#include "library/paradox/PrimaryIndex.h"
#include "library/paradox/RollbackJournal.h"
#include "library/paradox/TableEditor.h"
#include "library/paradox/TableError.h"
#include "library/paradox/TableLock.h"
#include "library/paradox/TableUpdate.h"
#include "library/sqlite/SqliteDatabase.h"
#include "library/sqlite/SqliteSongLibrary.h"
#include "library/sqlite/Utf8Collation.h"
#include "os/Env.h"
#include "os/Path.h"
#include "os/SpecialFolders.h"
#include "os/TemporaryFiles.h"
#include "song/CreateSngUnit.h"
#include "song/SlideForm.h"
#include "text/CodePage.h"
#include "text/rtf/CharacterSets.h"
#include "text/rtf/ControlWords.h"
#include "text/rtf/FontTable.h"
#include "text/rtf/GroupStack.h"
#include "text/rtf/PlainTextBuilder.h"
#include "text/rtf/RichText.h"
#include "text/rtf/RichTextReader.h"
#include "ui/qt/ShellClasses.h"
#include "util/DUtil.h"

#include <type_traits>

#ifdef _WIN32
// The shell is handed the system's IEnumString, not a look-alike of ours.
static_assert(std::is_base_of_v<::IEnumString, TEnumString>);
#endif
