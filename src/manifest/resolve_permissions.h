// Resolution of capability sets against the permission catalogue into the
// table that every page call is checked against.
//
// Catalogue (JSON object, keyed by manifest: "core", "core:window", "fs", ...):
//   commands          every command of the module; each gets the pair
//                     "allow-<cmd>" / "deny-<cmd>" ("_" written as "-")
//   permissions       further or overriding permissions:
//                     {allow: [cmd], deny: [cmd], scope: {allow: [], deny: []}}
//   sets              named lists of members
//   default           the members of the set "default"
//   scopeDirectories  {dir: [path variables]}; with scopeForms
//                     {"scope-{dir}...": [suffixes]} path-only permissions,
//                     and with directorySets {"allow-{dir}-...": [members]}
//                     sets, for every dir
// A member is a name of the same manifest or a full identifier.
//
// Capability set (JSON object): identifier, local, remote (unsupported),
// windows, webviews, platforms (null for all), permissions: identifiers or
// {identifier, allow: [scope objects], deny: [scope objects]}.
#pragma once

#include <vector>

#include "common/json.h"
#include "common/status.h"
#include "manifest/acl_table.h"

namespace rasu {

// Sets are applied in the order of their identifiers. Fails on a malformed
// or unknown permission identifier, a cycle of sets, or a remote capability.
Result<AclTable> ResolvePermissions(const Json& catalog, const std::vector<Json>& capabilities);

}  // namespace rasu
