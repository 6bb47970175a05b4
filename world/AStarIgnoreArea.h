// A rectangle of path cells on one layer that the search and the queries look
// through: the area a machine works in, or the footprint of whoever asks.
#pragma once

class TiXmlElement;
class zuAStarPathManager;

class AStarIgnoreArea {
public:
    AStarIgnoreArea() = default;
    // From a world rectangle, in cells of the manager; with border the area
    // grows by a cell on every side, clamped to the grid.
    AStarIgnoreArea(float x1, float z1, float x2, float z2, int typelayer, bool hasborder,
                    const zuAStarPathManager* manager, int areastatus);
    virtual ~AStarIgnoreArea() = default;

    // Reads the fields whose elements are present.
    virtual void Load(TiXmlElement* element);
    virtual void Save(TiXmlElement* element);

    // Whether the area covers a cell: the search tests the cell's centre, the
    // queries its column and row numbers.
    bool CoversCentre(int column, int row) const {
        const float x = static_cast<float>(column) + 0.5f, z = static_cast<float>(row) + 0.5f;
        return startX <= x && x <= endX && startZ <= z && z <= endZ;
    }
    bool CoversCell(int column, int row) const {
        const float x = static_cast<float>(column), z = static_cast<float>(row);
        return startX <= x && x <= endX && startZ <= z && z <= endZ;
    }

    // First and last column and row, in cell units.
    float startX = 0.0f, startZ = 0.0f;
    float endX = 0.0f, endZ = 0.0f;
    int typelayer = 0;
    bool hasborder = false;
    int areastatus = 1;  // kept for the owner
    // Whether a person standing in it must first walk out of it; not saved.
    bool escape = true;
};
