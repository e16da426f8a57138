#pragma once

/// The program's name, version and the commit its sources were built from,
/// e.g. "Tolvane 1.0 (git 78d5654e0c1a)", with "-dirty" after the commit when
/// the sources had changes not yet committed; "Tolvane 1.0" alone when they
/// are no git checkout. Recordings carry it: a session replays to the last
/// bit only in the program that recorded it.
const char* programVersion();
