/*
 * Keeps the class name of an entity it stands in for, writes it back on save and lets the editor
 * change it and the model file through two property rows. Properties are matched by their label
 * text, so the labels built in BuildProperties must match the ones SetProperties tests. A new
 * model file is loaded once every row has been read.
 */
#include "world/EditorModel.h"

#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/TypeInfo.h"
#include "models/Model.h"

zuTypeInfo zuEntityEditorModel::s_TypeInfo("EntityEditorModel", 0, nullptr);
static EntityRegistrar<zuEntityEditorModel> s_EditorModelRegistrar(zuEntityEditorModel::s_TypeInfo);

zuEntityEditorModel::zuEntityEditorModel() { AddKind(5); }

void zuEntityEditorModel::Save(TiXmlElement* element) {
    if (!element) return;
    // The unique id is written only when one is set.
    if (!m_InitUniqueID.empty()) zuFileIO::AddTextElement(element, "initUniqueID", m_InitUniqueID);
    zuFileIO::AddTextElement(element, "name", m_Name);
    zuFileIO::AddTextElement(element, "type", m_ClassName);
    zuFileIO::WriteIntElement(element, "entityID", m_EntityID);
    zuFileIO::WriteBoolElement(element, "visible", m_Visible != 0);
    zuFileIO::WriteBoolElement(element, "selectable", m_Selectable != 0);
    zuFileIO::AddTextElement(element, "qmfFilename", m_ModelFileName);
    // Without a loaded model, the snap flag, position and rotation are left out of the saved
    // element.
    if (!m_Model) return;
    zuFileIO::WriteBoolElement(element, "snapToTerrain", m_SnapToTerrain);
    zuFileIO::WriteVectorElement(element, "Position", *m_Model->GetPosition());
    zuFileIO::WriteQuatElement(element, "Rotation", *m_Model->GetRotation());
}

void zuEntityEditorModel::BuildProperties() {
    zuEntity::BuildProperties();
    zuPropertyList rows;
    rows.push_back(MakePropertyRow("Class Name:", m_ClassName));
    zuPropertyPtr model = MakePropertyRow("Model(QMF or XML):", m_ModelFileName);
    model->isFile = true;
    model->folder = "Models/";
    rows.push_back(model);
    // The two rows of this class come first, followed by the rows built by the base class.
    rows.insert(rows.end(), m_Properties.begin(), m_Properties.end());
    m_Properties.swap(rows);
}

bool zuEntityEditorModel::SetProperties(const zuPropertyList& list) {
    bool changed = false;
    std::string modelFile;
    bool newModel = false;
    for (const zuPropertyPtr& property : list) {
        if (!property) continue;
        if (property->label == "Class Name:" && property->value != m_ClassName) {
            m_ClassName = property->value;
            changed = true;
        } else if (property->label == "Model(QMF or XML):" && property->value != m_ModelFileName) {
            modelFile = property->value;
            newModel = true;
        }
    }
    // The base rows are applied before the model is loaded, so the model is placed at the position
    // and rotation they may have just changed.
    changed = zuEntity::SetProperties(list) || changed;
    if (newModel) {
        LoadModelAt(modelFile, GetPosition(), GetRotation());
        changed = true;
    }
    return changed;
}
