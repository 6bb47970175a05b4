/*
 * Reads the vehicle descriptions from a root-less XML document into heap records that the manager
 * owns. Each record in turn owns its wheels, its treads and an optional articulated body, and the
 * destructors free them. Missing child elements leave the fields' defaults in place. Non-finite
 * floats become 0, and a negative price is reported and set to 0. Lookups scan the records in file
 * order.
 */
#include "vehicles/VehicleStatManager.h"

#include "framework/DamagedValues.h"
#include "framework/FileIO.h"
#include "framework/Log.h"

#include <cmath>
#include <cstdio>
#include <tinyxml.h>

namespace {

const char* const kVehicleFile = "data/vehicles.xml";

// A number that is not finite would poison every position it moves: it reads
// as an unreadable number does, as 0.
bool ReadFiniteFloat(const char* key, const TiXmlElement* parent, float& value) {
    // Reads into a local so that a failed read leaves the caller's value as it was.
    float read = 0.0f;
    if (!zuFileIO::ReadFloatChild(key, parent, read)) return false;
    if (!std::isfinite(read)) {
        g_Log.Log("Vehicle data: the value of '%s' is not a number; 0 is used.", key);
        read = 0.0f;
    }
    value = read;
    return true;
}

void ReadWheels(const TiXmlElement* parent, std::vector<VehicleWheelInfo*>& wheels) {
    for (const TiXmlElement* e = parent->FirstChildElement("wheel"); e; e = e->NextSiblingElement("wheel")) {
        auto* wheel = new VehicleWheelInfo;
        // Appended before it is read, so the owning vector frees the wheel whatever Read leaves in
        // it. Only direct "wheel" children of parent are taken.
        wheels.push_back(wheel);
        wheel->Read(e);
    }
}

}  // namespace

bool LoadRootlessDocument(const std::string& path, TiXmlDocument& document) {
    FILE* file = zuFileIO::Open(path.c_str(), "rb");
    // A file that cannot be opened returns false without a log line. A file that opens is closed
    // whether it parses or not.
    if (!file) return false;
    const bool loaded = zuFileIO::LoadXmlDocument(file, path, document);
    std::fclose(file);
    if (!loaded)
        g_Log.Log("Unable to read the data file '%s': %s (row %d, column %d).", path.c_str(),
                  document.Error() ? document.ErrorDesc() : "it cannot be read", document.ErrorRow(),
                  document.ErrorCol());
    return loaded;
}

void VehicleWheelInfo::Read(const TiXmlElement* element) {
    // Returns with a null element. Any child that is absent keeps the field's default.
    if (!element) return;
    zuFileIO::ReadStringChild("model", element, model);
    zuFileIO::ReadStringChild("fromBone", element, fromBone);
    zuFileIO::ReadStringChild("toBone", element, toBone);
    zuFileIO::ReadIntChild("spinDir", element, spinDir);
    zuFileIO::ReadIntChild("steerDir", element, steerDir);
}

void VehicleTreadInfo::Read(const TiXmlElement* element) {
    if (!element) return;
    zuFileIO::ReadStringChild("meshSubsetName", element, meshSubsetName);
    // If this is left at 0, TreadShift returns no shift for the tread.
    ReadFiniteFloat("worldUnitsPerTextureUnit", element, worldUnitsPerTextureUnit);
    zuFileIO::ReadBoolChild("reverseRotation", element, reverseRotation);
    zuFileIO::ReadIntChild("treadLocation", element, treadLocation);
    zuFileIO::ReadIntChild("textureDirection", element, textureDirection);
}

VehicleArticulateInfo::~VehicleArticulateInfo() {
    // Copying is deleted, so exactly one destructor frees these wheels.
    for (VehicleWheelInfo* wheel : wheels) delete wheel;
}

void VehicleArticulateInfo::Read(const TiXmlElement* element) {
    if (!element) return;
    zuFileIO::ReadStringChild("model", element, model);
    zuFileIO::ReadStringChild("fromBone", element, fromBone);
    zuFileIO::ReadStringChild("toBone", element, toBone);
    zuFileIO::ReadIntChild("steerDir", element, steerDir);
    // Only wheels directly under the articulateModel element land here, apart from the vehicle's
    // own list.
    ReadWheels(element, wheels);
}

VehicleInitData::~VehicleInitData() {
    for (VehicleWheelInfo* wheel : wheels) delete wheel;
    for (VehicleTreadInfo* tread : treads) delete tread;
    delete articulate;
}

void VehicleInitData::Read(const TiXmlElement* element) {
    zuFileIO::ReadStringChild("typename", element, typeName);
    zuFileIO::ReadStringChild("name", element, name);
    zuFileIO::ReadStringChild("soundPath", element, soundPath);
    zuFileIO::ReadStringChild("model", element, model);
    ReadFiniteFloat("speed", element, speed);
    zuFileIO::ReadStringChild("preview", element, preview);
    zuFileIO::ReadBoolChild("userBuyable", element, userBuyable);
    zuFileIO::ReadIntChild("price", element, price);
    // For example, a price of −5 is reported as damaged and stored as 0.
    if (price < 0) {
        zuDamagedValues::Report(element, "negative cost", "<price> of '" + name + "'");
        price = 0;
    }
    ReadWheels(element, wheels);
    for (const TiXmlElement* e = element->FirstChildElement("tread"); e; e = e->NextSiblingElement("tread")) {
        auto* tread = new VehicleTreadInfo;
        treads.push_back(tread);
        tread->Read(e);
    }
    zuFileIO::ReadStringChild("drivingAnim", element, drivingAnim);
    bool noSortAlpha = false;
    // sortAlpha is cleared only when noSortAlpha is present and true. When it is absent or false,
    // the default true stays.
    if (zuFileIO::ReadBoolChild("noSortAlpha", element, noSortAlpha) && noSortAlpha) sortAlpha = false;
    ReadFiniteFloat("turnRate", element, turnRate);
    zuFileIO::ReadStringChild("attachedModel", element, attachedModel);
    zuFileIO::ReadStringChild("attachedModelBoneFrom", element, attachedModelBoneFrom);
    zuFileIO::ReadStringChild("attachedModelBoneTo", element, attachedModelBoneTo);
    zuFileIO::ReadBoolChild("canCarryGoods", element, canCarryGoods);
    // Only the first articulateModel element is read. Without one, articulate stays null.
    if (const TiXmlElement* body = element->FirstChildElement("articulateModel")) {
        articulate = new VehicleArticulateInfo;
        articulate->Read(body);
    }
    int repair = 0;
    // Read as a whole number and stored as a float, so "30" gives 30.0. When the child is absent,
    // the time stays 0.
    if (zuFileIO::ReadIntChild("repairTime", element, repair)) repairTime = float(repair);
}

VehicleStatManager::VehicleStatManager() { LoadFile(kVehicleFile); }

VehicleStatManager::~VehicleStatManager() { Clear(); }

// Appends to any records already held, so loading a file twice duplicates its names. FindByName
// then returns the earlier record.
void VehicleStatManager::LoadFile(const std::string& path) {
    TiXmlDocument document;
    if (!LoadRootlessDocument(path, document)) return;
    for (const TiXmlElement* e = document.FirstChildElement("vehicle"); e; e = e->NextSiblingElement("vehicle")) {
        auto* record = new VehicleInitData;
        m_Records.push_back(record);
        record->Read(e);
    }
}

VehicleInitData* VehicleStatManager::FindByName(std::string name) { return FindRecordByName(m_Records, name); }

void VehicleStatManager::Clear() {
    for (VehicleInitData* record : m_Records) delete record;
    // Emptied after deleting, so lookups afterwards find nothing and the destructor deletes
    // nothing twice.
    m_Records.clear();
}
