// The vehicle descriptions of "data/vehicles.xml": one record per drivable
// vehicle class, found by the vehicle's entity name when it enters the world.
#pragma once

#include "framework/Singleton.h"

#include <string>
#include <vector>

class TiXmlElement;

// One wheel model hung on a bone of a body.
struct VehicleWheelInfo {
    std::string model;
    std::string fromBone;  // bone of the wheel model
    std::string toBone;    // bone of the body it hangs on
    int spinDir = 0;
    int steerDir = 0;

    void Read(const TiXmlElement* element);
};

// One scrolling tread: a named subset of the vehicle's mesh.
struct VehicleTreadInfo {
    std::string meshSubsetName;
    float worldUnitsPerTextureUnit = 0.0f;
    bool reverseRotation = false;
    int treadLocation = 0;     // the side it runs on, 1 or 2
    int textureDirection = 0;  // 2 scrolls v, anything else u

    void Read(const TiXmlElement* element);
};

// The second body of an articulated vehicle, with its own wheels.
struct VehicleArticulateInfo {
    VehicleArticulateInfo() = default;
    VehicleArticulateInfo(const VehicleArticulateInfo&) = delete;
    VehicleArticulateInfo& operator=(const VehicleArticulateInfo&) = delete;
    ~VehicleArticulateInfo();

    std::string model;
    std::string fromBone;  // bone of the second body
    std::string toBone;    // bone of the vehicle's model
    int steerDir = 0;
    std::vector<VehicleWheelInfo*> wheels;  // owned; their to bones are the second body's

    void Read(const TiXmlElement* element);
};

struct VehicleInitData {
    VehicleInitData() = default;
    VehicleInitData(const VehicleInitData&) = delete;
    VehicleInitData& operator=(const VehicleInitData&) = delete;
    ~VehicleInitData();

    std::string name;
    std::string typeName;
    std::string preview;
    std::string model;
    float speed = 1.0f;
    int price = 0;
    bool userBuyable = true;
    std::string drivingAnim;
    bool sortAlpha = true;
    float turnRate = 0.0f;
    std::vector<VehicleWheelInfo*> wheels;  // owned
    std::string attachedModel;
    std::string attachedModelBoneFrom;  // bone of the attached model
    std::string attachedModelBoneTo;    // bone of the vehicle's model
    std::string soundPath;
    bool canCarryGoods = false;
    VehicleArticulateInfo* articulate = nullptr;  // owned
    float repairTime = 0.0f;
    std::vector<VehicleTreadInfo*> treads;  // owned

    void Read(const TiXmlElement* element);
};

// Records kept in file order; the first of equal names wins a lookup.
template <class Record>
Record* FindRecordByName(const std::vector<Record*>& records, const std::string& name) {
    for (Record* record : records)
        if (record->name == name) return record;
    return nullptr;
}

class VehicleStatManager : public zuSingleton<VehicleStatManager> {
public:
    // Reads "data/vehicles.xml" as it is built.
    VehicleStatManager();
    // Built empty, for a caller that loads its own file.
    struct Empty {};
    explicit VehicleStatManager(Empty) {}
    ~VehicleStatManager();
    static VehicleStatManager* GetInstance() { return GetSingleton(); }

    // Appends one record per top-level "vehicle" element; a missing or broken
    // file adds none.
    void LoadFile(const std::string& path);
    // Exact, case-sensitive match of the entity name; null when none.
    VehicleInitData* FindByName(std::string name);
    // Frees every vehicle description.
    void Clear();
    const std::vector<VehicleInitData*>& GetRecords() const { return m_Records; }

private:
    std::vector<VehicleInitData*> m_Records;
};

// Loads a root-less data document; false (and a log line when the file
// exists but does not parse) otherwise.
bool LoadRootlessDocument(const std::string& path, class TiXmlDocument& document);
