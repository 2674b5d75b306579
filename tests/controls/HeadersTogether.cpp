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

#include "app/HandlerGuard.h"
#include "app/ImportRun.h"
#include "app/ImportSummary.h"
#include "app/TableComponent.h"
#include "app/Version.h"
#include "cli/ConvertOptions.h"
#include "cli/ProgressBar.h"
#include "controls/ACOptions.h"
#include "controls/EnumString.h"
#include "controls/ExceptionHandler.h"
#include "controls/ShellClasses.h"
#include "controls/TextComparer.h"
#include "controls/TntStringList.h"
#include "platform/CodePage.h"
#include "platform/ComAutoComplete.h"
#include "platform/ComErrors.h"
#include "platform/ComGuid.h"
#include "platform/ComMemory.h"
#include "platform/ComPtr.h"
#include "platform/ComRuntime.h"
#include "platform/ComTypes.h"
#include "platform/ComUnknown.h"
#include "platform/Env.h"
#include "platform/ErrorBox.h"
#include "platform/Path.h"
#include "platform/SongTable.h"
#include "platform/SpecialFolders.h"
#include "platform/SysUtils.h"
#include "platform/System.h"
#include "platform/Table.h"
#include "platform/TableSource.h"
#include "platform/TemporaryFiles.h"
#include "platform/paradox/ByteSource.h"
#include "platform/paradox/DataBlocks.h"
#include "platform/paradox/Encoding.h"
#include "platform/paradox/FieldText.h"
#include "platform/paradox/Format.h"
#include "platform/paradox/JournalFormat.h"
#include "platform/paradox/LibraryBackup.h"
#include "platform/paradox/MemoFile.h"
#include "platform/paradox/ParadoxSource.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/PrimaryIndex.h"
#include "platform/paradox/RollbackJournal.h"
#include "platform/paradox/TableEditor.h"
#include "platform/paradox/TableError.h"
#include "platform/paradox/TableLock.h"
#include "platform/paradox/TableUpdate.h"
#include "platform/rtf/CharacterSets.h"
#include "platform/rtf/ControlWords.h"
#include "platform/rtf/FontTable.h"
#include "platform/rtf/GroupStack.h"
#include "platform/rtf/PlainTextBuilder.h"
#include "platform/rtf/RichText.h"
#include "platform/rtf/RichTextReader.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteSongLibrary.h"
#include "platform/sqlite/Utf8Collation.h"
#include "song/CreateSngUnit.h"
#include "song/SlideForm.h"
#include "util/DUtil.h"

#include <type_traits>

#ifdef _WIN32
// The shell is handed the system's IEnumString, not a look-alike of ours.
static_assert(std::is_base_of_v<::IEnumString, TEnumString>);
#endif
