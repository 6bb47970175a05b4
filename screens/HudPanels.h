// The small widgets of the HUD's "Selection Group" and catalogue grids: the
// equipment panel, the management panel and the three grid cells. Each loads
// its layout into a tree of its own and finds its named children there; a
// missing child leaves its reference null.
#pragma once

#include "gui/Widget.h"

#include <string>

class guiButton;
class guiImage;
class guiTextBox;

class HudLayoutWidget : public guiWidget {
public:
    guiGlyph* GetRoot() const { return m_Root; }

protected:
    // takeSize: the widget is as large as its layout's root. No file: a
    // widget without children.
    HudLayoutWidget(const char* layoutFile, bool takeSize);
    template <class T>
    T* Part(const char* name) const {
        return m_Root ? guiCast<T>(m_Root->FindChild(name)) : nullptr;
    }

    guiGlyph* m_Root = nullptr;
};

// The equipment panel: the selected machine's name, picture, daily cost and
// the button that gives it back.
class VehiclePanel : public HudLayoutWidget {
public:
    static const char* const kLayout;
    VehiclePanel();

    void SetEquipmentName(const std::string& text);
    // "$" and the cost as a stream writes it (no trailing zeros), "/Day".
    void SetDailyCost(float cost);
    void SetPreview(const std::string& file);
    void ShowReleaseButton(bool show);
    // The click of "release": the HUD's selected machine is given back, its
    // workers stopped and its daily charge ended; false without one.
    bool OnRelease();

    guiButton* GetReleaseButton() const { return m_Release; }
    guiTextBox* GetDailyCostText() const { return m_DailyCost; }

private:
    guiButton* m_Release = nullptr;
    guiImage* m_Preview = nullptr;
    guiTextBox* m_DailyCost = nullptr;
    guiTextBox* m_Name = nullptr;
};

// The two order queues (machines and employees on order) with their delivery
// meters. The values are kept as well, so that they read back without the
// layout.
class ManagementPanel : public HudLayoutWidget {
public:
    static const char* const kLayout;
    // Without its layout the panel only keeps the values: the HUD's panel
    // while it has no "Selection Group" to show one in.
    explicit ManagementPanel(bool withLayout = true);

    // The meter's width shows the fraction, at its container's full height.
    void SetEquipmentMeter(float fraction);
    void SetEmployeeMeter(float fraction);
    void SetEquipmentQueueText(const std::string& text);
    void SetEmployeeQueueText(const std::string& text);
    float GetEmployeeMeter() const { return m_EmployeeMeterValue; }
    float GetEquipmentMeter() const { return m_EquipmentMeterValue; }
    const std::string& GetEmployeeQueueText() const { return m_EmployeeQueueValue; }
    const std::string& GetEquipmentQueueText() const { return m_EquipmentQueueValue; }
    guiImage* GetEquipmentMeterImage() const { return m_EquipmentMeter; }
    guiImage* GetEmployeeMeterImage() const { return m_EmployeeMeter; }

private:
    guiImage* m_EquipmentMeter = nullptr;
    guiImage* m_EmployeeMeter = nullptr;
    guiTextBox* m_EquipmentQueue = nullptr;
    guiTextBox* m_EmployeeQueue = nullptr;
    float m_EquipmentMeterValue = 0.0f;
    float m_EmployeeMeterValue = 0.0f;
    std::string m_EquipmentQueueValue;
    std::string m_EmployeeQueueValue;
};

// A catalogue grid's cell: the entry's picture and, for orders, how many are
// on their way.
class HudGridCell : public HudLayoutWidget {
public:
    guiImage* GetPicture() const { return m_Picture; }
    guiTextBox* GetQuantity() const { return m_Quantity; }
    void SetQuantity(int count);

protected:
    HudGridCell(const char* layoutFile, bool hasQuantity);

    guiImage* m_Picture = nullptr;
    guiTextBox* m_Quantity = nullptr;
};

class EquipmentGridCell : public HudGridCell {
public:
    static const char* const kLayout;
    EquipmentGridCell() : HudGridCell(kLayout, true) {}
};

class EmployeeGridCell : public HudGridCell {
public:
    static const char* const kLayout;
    EmployeeGridCell() : HudGridCell(kLayout, true) {}
};

// Also the item grid's cell.
class StructureGridCell : public HudGridCell {
public:
    static const char* const kLayout;
    StructureGridCell() : HudGridCell(kLayout, false) {}
};
