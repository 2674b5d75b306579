// A main window with its dialogs answered by the test and its error boxes
// captured instead of shown.
#pragma once

#include "../../MemoryTableSource.h"
#include "os/Env.h"
#include "ui/qt/ACEdit.h"
#include "ui/qt/ErrorBoxDialog.h"
#include "ui/qt/SongGrid.h"
#include "ui/qt/SongGridModel.h"
#include "ui/qt/SongSortProxy.h"
#include "ui/qt/TdlImportAccess.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline const std::string kSampleTable = TESSALINE_SOURCE "/samples/Songs.DB";
inline const std::filesystem::path kGolden = TESSALINE_SOURCE "/tests/golden/sample";

// The window's songs over a MemoryTableSource (reachable through `memory`
// while the table has not closed itself); opening a file loads its records
// once.
inline std::unique_ptr<SongLibrary> MemoryLibrary(MemoryTableSource*& memory)
{
    return std::make_unique<SongLibrary>("Table1", [&memory](const std::string& path, TableNotice&) {
        auto source = std::make_unique<MemoryTableSource>();
        source->Load(path);
        memory = source.get();
        return source;
    });
}

struct ShownBox {
    QString title, text;
};

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetErrorBoxHook([this](const QString& title, const QString& text) { boxes.push_back({title, text}); });
    }
    void TearDown() override
    {
        window.reset();
        SetErrorBoxHook({});
    }

    // The window over a SongLibrary (the program's) or a MemoryTableSource.
    void MakeWindow(bool overMemory = false)
    {
        WindowDialogs dialogs;
        dialogs.pickFolder = [this](QWidget*, const QString& typed) {
            folderPickerStarts.push_back(typed);
            return folderAnswer;
        };
        dialogs.pickDatabase = [this](QWidget*, const DatabaseDialogPlaces&) { return databaseAnswer; };
        dialogs.confirmDelete = [this](QWidget*) {
            ++deleteQuestions;
            return deleteAnswer;
        };
        dialogs.confirmLeave = [this](QWidget*, const QString& question) {
            leaveQuestions.push_back(question);
            return leaveAnswer;
        };
        dialogs.showReport = [this](QWidget*, const QString& report) { reportsShown.push_back(report); };
        dialogs.showInformation = [this](QWidget* owner, const QString& text) {
            informationShown.push_back({owner->windowTitle(), text});
        };
        window = std::make_unique<TdlImportAccess>(DefaultEnv(),
                                                   overMemory ? MemoryLibrary(memory)
                                                              : std::make_unique<SongLibrary>("Table1", DefaultEnv()),
                                                   std::move(dialogs), nullptr, systemCodePage);
        window->show();
        QCoreApplication::processEvents();
    }

    void Open(const std::string& path)
    {
        databaseAnswer = QString::fromStdString(path);
        window->logic.OpenDatabaseClick();
    }

    int ShownRows() const { return window->songGrid->model()->rowCount(); }
    QString Shown(int row, int column) const
    {
        const QAbstractItemModel* model = window->songGrid->model();
        return model->data(model->index(row, column)).toString();
    }
    // What the user sees of the window's state after an error: still usable.
    void ExpectUsable() const
    {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(window->goButton->isEnabled(), !window->outputFolderEdit->text().isEmpty());
    }

    std::unique_ptr<TdlImportAccess> window;
    // The system's own ANSI page the window is made on: a Western PC's,
    // whatever this machine's locale says.
    int systemCodePage = 1252;
    MemoryTableSource* memory = nullptr;
    std::vector<ShownBox> boxes;
    QString folderAnswer, databaseAnswer;
    std::vector<QString> folderPickerStarts;
    bool deleteAnswer = false;
    int deleteQuestions = 0;
    bool leaveAnswer = false;
    std::vector<QString> leaveQuestions;
    std::vector<QString> reportsShown;
    std::vector<ShownBox> informationShown;
};
