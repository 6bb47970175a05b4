/*
 * Reads and writes a route as XML, with one "PathNode" child for each node in order and then a
 * "GoalPosition" child.
 */
#include "world/EntityPath.h"

#include "framework/FileIO.h"

#include <tinyxml.h>

void EntityPath::Load(TiXmlElement* element) {
    if (!element) return;
    // Nodes are appended to any already held, so loading into a filled path keeps the old nodes
    // first.
    for (TiXmlElement* child = element->FirstChildElement("PathNode"); child;
         child = child->NextSiblingElement("PathNode"))
        AddNode(zuFileIO::GetVectorValue(child));
    zuFileIO::ReadVectorChild("GoalPosition", element, m_Goal);
}

void EntityPath::Save(TiXmlElement* element) {
    if (!element) return;
    for (const PathNode& node : m_Nodes) zuFileIO::WriteVectorElement(element, "PathNode", node.position);
    zuFileIO::WriteVectorElement(element, "GoalPosition", m_Goal);
}
