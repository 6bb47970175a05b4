/*
 * Appends one entry per XML file the iterator finds in the folder, pairing the full path with the
 * name cut at the first ".xml".
 */
#include "framework/LanguageList.h"

#include "framework/FileIterator.h"

void LanguageList::Load(std::string folder) {
    for (zuFileIterator it(folder + "\\*.xml", 0), end; it != end; ++it) {
        const std::string file = *it;
        // Case matters: an upper-case ".XML" is kept whole.
        const size_t dot = file.find(".xml");
        m_Entries.push_back(Entry{folder + "\\" + file, dot == std::string::npos ? file : file.substr(0, dot)});
    }
}
