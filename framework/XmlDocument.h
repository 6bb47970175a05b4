// Reading XML documents: every file goes through zuFileIO::LoadXmlDocument,
// which refuses a document nested too deeply before the parser sees it.
#pragma once

#include <cstddef>

// The parser recurses once per element level, so a document of some ten
// thousand nested elements overflows the stack. None of the game's files
// comes anywhere near this many levels.
const int kMaxXmlNesting = 256;

// The deepest element nesting the parser reaches in the text, stepping
// through it as the parser does (the same encoding rules, the same places
// where it stops). Counting ends as soon as the nesting passes `limit`, and
// then limit + 1 is returned. The text must end in at least four zero bytes:
// the parser may step past the first one inside a multi-byte character.
int XmlNestingDepth(const char* text, int limit);
