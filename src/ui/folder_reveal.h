#pragma once
// A folder tree learns its folders in the background: a folder opened before its parents were
// read cannot be shown yet. RevealOpenedFolder shows the tree's opened folder (selected,
// expanded and scrolled into view) again each time another folder has been read.

namespace tarnvel {

class FolderTree;

void RevealOpenedFolder(FolderTree* tree);

}  // namespace tarnvel
