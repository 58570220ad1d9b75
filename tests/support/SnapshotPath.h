#pragma once
// Where tests leave their PNG snapshots and other pictures: the build tree
// (build/<preset>/tests/), never the working directory or the source tree, so a test
// run by hand from anywhere leaves nothing behind in the checkout.

#include <string>

#ifndef KVL_SNAPSHOT_DIR
#error "KVL_SNAPSHOT_DIR must name the build tree's snapshot folder"
#endif

// The path of the snapshot file `name` in the build tree.
inline std::string SnapshotPath(const std::string& name) { return std::string(KVL_SNAPSHOT_DIR) + "/" + name; }
