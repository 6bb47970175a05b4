/*
 * Reads and writes one joint's "attachable" element and answers whether a piece type may join it.
 * Load appends to the accepted-type list, so loading twice into one joint adds to the entries it
 * already has. Accepts refuses every type once attached is set, whatever the list holds.
 */
#include "entities/StructureAttachment.h"

#include "framework/FileIO.h"

#include <tinyxml.h>

#include <algorithm>

bool StructureAttachment::Accepts(int pieceType) const {
    if (attached) return false;
    return std::find(attachTo.begin(), attachTo.end(), pieceType) != attachTo.end();
}

void StructureAttachment::Load(const TiXmlElement* element) {
    if (!element) return;
    zuFileIO::ReadBoolChild("attached", element, attached);
    zuFileIO::ReadIntChild("type", element, type);
    zuFileIO::ReadStringChild("boneIn", element, boneIn);
    zuFileIO::ReadStringChild("boneOut", element, boneOut);
    zuFileIO::ReadIntChild("attachedID", element, attachedID);
    if (const TiXmlElement* list = element->FirstChildElement("attachTo")) {
        for (const TiXmlElement* entry = list->FirstChildElement("type"); entry;
             entry = entry->NextSiblingElement("type")) {
            const char* text = entry->GetText();
            if (!text) continue;
            char* end = nullptr;
            // Parsed in base 10; text with no leading digits is skipped, and "12abc" gives 12.
            const long value = std::strtol(text, &end, 10);
            if (end != text) attachTo.push_back(static_cast<int>(value));
        }
    }
}

void StructureAttachment::Save(TiXmlElement* parent) const {
    // Save makes the element itself under parent, while Load is handed the element it reads.
    TiXmlElement* element = zuFileIO::AddElement(parent, "attachable");
    if (!element) return;
    zuFileIO::WriteBoolElement(element, "attached", attached);
    zuFileIO::WriteIntElement(element, "type", type);
    zuFileIO::AddTextElement(element, "boneIn", boneIn);
    zuFileIO::AddTextElement(element, "boneOut", boneOut);
    zuFileIO::WriteIntElement(element, "attachedID", attachedID);
    TiXmlElement* list = zuFileIO::AddElement(element, "attachTo");
    for (int entry : attachTo) zuFileIO::WriteIntElement(list, "type", entry);
}
