// tarnvel-cli find ARCHIVE TEXT: the ids of the rows that Find All selects (file names holding
// TEXT in any letter case), in record order.

#include "cli/search_session.h"
#include "maintenance/find_in_rows.h"

namespace tarnvel::cli {

namespace {

int Find(Context& context, Arguments& arguments) {
  SearchSession session(context, arguments);
  const auto words = arguments.Positional(2);
  if (!session.Open(words[0])) return kExitFailures;
  CatalogueView& view = session.window().view();
  FindForm find;
  find.Open(view);
  find.FindAllBtnClick(words[1], session.user());
  std::vector<int32_t> ids;
  for (int32_t row = 0; row < view.RowCount(); ++row) {
    if (view.IsSelected(row)) ids.push_back(view.EntryAt(row));
  }
  PrintIds(ids);
  return kExitDone;
}

const RegisterCommand kFind({"find", "ARCHIVE TEXT [--pin N]",
                             "ids of the rows whose file name holds TEXT (any letter case)",
                             Find});

}  // namespace

}  // namespace tarnvel::cli
