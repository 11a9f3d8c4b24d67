/*
 * Saves a grid's layout to an INI file, loads it into a new grid and looks at the result in the
 * file, the model and the tree view. DataGrid reads and writes through an IniLayoutStore, with one
 * section per column, named from the form name and the column name, and one section for the grid
 * itself. The columns must be set up before loadLayout(), since the design supplies whatever the
 * file lacks or holds in unusable form. A store keeps a copy of the file, so the moment it is
 * created matters.
 */
#include "DataGrid.h"
#include "GridTestSupport.h"
#include "IniFile.h"
#include "IniLayoutStore.h"
#include "TestHome.h"

#include <QHeaderView>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Looks the name up again at each use and returns the model's own column, so it shows the present
// state. It keeps a reference, so the model must outlive it.
struct Columns
{
    explicit Columns(const GridModel &model)
        : model(model)
    {
    }
    const GridColumn &operator[](const char *name) const
    {
        return model.column(model.columnIndex(QString::fromLatin1(name)));
    }
    const GridModel &model;
};

// Names instead of column numbers make a failed comparison readable.
QStringList orderOf(const GridModel &model)
{
    QStringList names;
    for (int c : model.columnOrder())
        names.append(model.column(c).name);
    return names;
}

} // namespace

TEST(GridLayout, SavedLayoutComesBackInAFreshGrid)
{
    // The Config folder is not made here; saving has to succeed all the same. The first grid lives
    // in its own block and is gone before the second is built, so the layout can reach the second
    // one through the file alone.
    const QString path = currentTestHome() + QStringLiteral("/Config/LastCondition.ini");
    {
        DataGrid grid;
        setUpTodoModel(*grid.model());
        GridModel &model = *grid.model();
        model.beginUpdate();
        model.setColumnVisible(model.columnIndex(QStringLiteral("ColContent")), true);
        model.setColumnWidth(model.columnIndex(QStringLiteral("ColTitle")), 321);
        model.setSortOrder(model.columnIndex(QStringLiteral("ColTitle")), GridSortOrder::Descending);
        model.setGroupIndex(model.columnIndex(QStringLiteral("ColBeginDT")), 0);
        // Inserted at 0 as well, which pushes the begin time to level 1. The file must show 0 for
        // the project and 1 for the begin time.
        model.setGroupIndex(model.columnIndex(QStringLiteral("ColProjectName")), 0);
        // columnOrder() gives the complete order, so one entry is moved within a copy and the
        // whole list is set again.
        QList<int> order = model.columnOrder();
        order.move(order.indexOf(model.columnIndex(QStringLiteral("ColTitle"))), 0);
        model.setColumnOrder(order);
        model.endUpdate();
        grid.setGroupByBoxVisible(true);
        IniLayoutStore store(path);
        grid.saveLayout(store, QStringLiteral("FmAwait"));
        EXPECT_TRUE(store.error().isEmpty()) << store.error().toStdString();
    }

    IniFile ini(path);
    const auto text = [&ini](const char *section, const char *key) {
        return ini.readString(QString::fromLatin1(section), QString::fromLatin1(key));
    };
    // Read as raw text to pin down the file format: 2 stands for descending and -1 for a column
    // that is not grouped.
    EXPECT_EQ(text("FmAwaitColTitle", "Width"), QStringLiteral("321"));
    EXPECT_EQ(text("FmAwaitColTitle", "Index"), QStringLiteral("0"));
    EXPECT_EQ(text("FmAwaitColTitle", "SortOrder"), QStringLiteral("2"));
    EXPECT_EQ(text("FmAwaitColProjectName", "GroupIndex"), QStringLiteral("0"));
    EXPECT_EQ(text("FmAwaitColBeginDT", "GroupIndex"), QStringLiteral("1"));
    EXPECT_EQ(text("FmAwaitColTitle", "GroupIndex"), QStringLiteral("-1"));
    EXPECT_EQ(text("FmAwaitColContent", "Visible"), QStringLiteral("1"));
    EXPECT_EQ(text("FmAwait", "GroupByBox"), QStringLiteral("1"));

    // The hidden key column was "shown" by hand in the file: not applied.
    ini.writeString(QStringLiteral("FmAwaitColID"), QStringLiteral("Visible"), QStringLiteral("1"));

    DataGrid grid;
    setUpTodoModel(*grid.model());
    // Taken before the layout is loaded, to prove afterwards that the order really changed.
    const QStringList designOrder = orderOf(*grid.model());
    // The store is made only now, after the edit by hand above, because a store works on the copy
    // it takes when it is created.
    grid.loadLayout(IniLayoutStore(path), QStringLiteral("FmAwait"));
    const Columns columns(*grid.model());
    EXPECT_TRUE(columns["ColContent"].visible);
    EXPECT_FALSE(columns["ColID"].visible);
    EXPECT_EQ(columns["ColTitle"].width, 321);
    EXPECT_EQ(columns["ColTitle"].sortOrder, GridSortOrder::Descending);
    EXPECT_EQ(grid.model()->groupedColumns(),
              (QList<int>{grid.model()->columnIndex(QStringLiteral("ColProjectName")),
                          grid.model()->columnIndex(QStringLiteral("ColBeginDT"))}));
    EXPECT_EQ(orderOf(*grid.model()).first(), QStringLiteral("ColTitle"));
    EXPECT_NE(orderOf(*grid.model()), designOrder);
    EXPECT_TRUE(grid.isGroupByBoxVisible());
    const int title = grid.model()->columnIndex(QStringLiteral("ColTitle"));
    // The header must follow the model: the section keeps its column number and only its visual
    // place becomes 0.
    EXPECT_EQ(grid.treeView()->header()->visualIndex(title), 0);
    EXPECT_EQ(grid.treeView()->header()->sectionSize(title), 321);
}

// Three kinds of bad value: a negative width, a sort order outside the known ones and a visibility
// that is no number. The other columns have no section at all.
TEST(GridLayout, MissingOrBadValuesKeepTheDesign)
{
    const QString path = currentTestHome() + QStringLiteral("/bad.ini");
    {
        IniFile ini(path);
        ini.writeString(QStringLiteral("FmAwaitColTitle"), QStringLiteral("Width"), QStringLiteral("-40"));
        ini.writeString(QStringLiteral("FmAwaitColTitle"), QStringLiteral("SortOrder"), QStringLiteral("7"));
        ini.writeString(QStringLiteral("FmAwaitColTitle"), QStringLiteral("Visible"), QStringLiteral("abc"));
    }
    DataGrid grid;
    setUpTodoModel(*grid.model());
    // A copy, not a reference: loadLayout() changes the column in place, and a reference would
    // then be compared with itself.
    const GridColumn design = grid.model()->column(grid.model()->columnIndex(QStringLiteral("ColTitle")));
    const QStringList designOrder = orderOf(*grid.model());
    grid.loadLayout(IniLayoutStore(path), QStringLiteral("FmAwait"));
    const Columns columns(*grid.model());
    EXPECT_EQ(columns["ColTitle"].width, design.width);
    EXPECT_EQ(columns["ColTitle"].sortOrder, GridSortOrder::None);
    EXPECT_TRUE(columns["ColTitle"].visible);
    EXPECT_EQ(orderOf(*grid.model()), designOrder);
    EXPECT_TRUE(grid.model()->groupedColumns().isEmpty());
    EXPECT_FALSE(grid.isGroupByBoxVisible());
}

// The width goes 120, 130 in the file, while the store still answers 120. Its first own write
// makes it take up the file's newer content, so 130 is then read next to its own Index of 3.
TEST(GridLayout, AStoreReadsTheFileOnceAndSeesItsOwnWrites)
{
    const QString path = currentTestHome() + QStringLiteral("/held.ini");
    IniFile other(path);
    other.writeInteger(QStringLiteral("FmAwaitColTitle"), QStringLiteral("Width"), 120);
    IniLayoutStore store(path);
    // Read from the copy taken when the store was made.
    other.writeInteger(QStringLiteral("FmAwaitColTitle"), QStringLiteral("Width"), 130);
    // The default, 0, differs from both written widths, so a failed read cannot pass for a right
    // one.
    EXPECT_EQ(store.readInteger(QStringLiteral("FmAwaitColTitle"), QStringLiteral("Width"), 0), 120);
    // Its own writes, alone or batched, are read back, with what others wrote meanwhile.
    store.writeInteger(QStringLiteral("FmAwaitColTitle"), QStringLiteral("Index"), 3);
    EXPECT_EQ(store.readInteger(QStringLiteral("FmAwaitColTitle"), QStringLiteral("Width"), 0), 130);
    EXPECT_EQ(store.readInteger(QStringLiteral("FmAwaitColTitle"), QStringLiteral("Index"), 0), 3);
    // Between beginWrites() and endWrites() a value just written must already be readable, and it
    // must still be there once the batch is closed. The default is false, so true can come only
    // from the write.
    store.beginWrites();
    store.writeBool(QStringLiteral("FmAwait"), QStringLiteral("GroupByBox"), true);
    EXPECT_TRUE(store.readBool(QStringLiteral("FmAwait"), QStringLiteral("GroupByBox"), false));
    store.endWrites();
    EXPECT_TRUE(store.readBool(QStringLiteral("FmAwait"), QStringLiteral("GroupByBox"), false));
    EXPECT_TRUE(store.error().isEmpty());
}
