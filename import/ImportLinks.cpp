#include "import/ImportLinks.h"

#include "import/ImportUndo.h"

namespace {
class RunUndo : public IImportUndo {
public:
    bool canUndo(const Connection &conn, int groupId) override { return CanUndoImport(conn, groupId); }
    QString undoRefusal(const Connection &conn, int groupId) override { return CheckUndoImport(conn, groupId).refusal; }
    bool confirmUndo(Connection &conn, int groupId) override { return ConfirmUndoImport(conn, groupId); }
};
}  // namespace

IImportUndo &ImportRunUndo()
{
    static RunUndo undo;
    return undo;
}
