/*
 * Loads meshes, skeletons, animation clips and whole models, keeping each kind in its own list so
 * that a file already loaded is handed back instead of being read again. Model descriptions are
 * XML files naming a mesh, a skeleton, clips with triggers and named boxes. ReadDescription parses
 * one into a Description, and BuildFromDescription turns that into a skinned model. While the file
 * service reports a read batch, a mesh whose last reference is let go is held in m_BatchKept and
 * parsed descriptions are reused, until a batch-end listener releases the held meshes. ReleaseAll
 * frees everything the manager holds, and ForgetMesh takes a single mesh out of every list.
 */
#include "models/ModelManager.h"

#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "graphics/ResourceCache.h"
#include "models/Mesh.h"
#include "models/Model.h"
#include "models/ModelRecordReader.h"
#include "models/SkeletalAnim.h"
#include "models/Skeleton.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

namespace {

// Adds the folder of a file (with a suffix) to the search paths for as long
// as the object lives.
class ScopedSearchPath {
public:
    explicit ScopedSearchPath(const std::string& folder) : m_Folder(folder) {
        if (zuFileIO* files = zuFileIO::GetInstance()) files->AddSearchPath(m_Folder);
    }
    ~ScopedSearchPath() {
        if (zuFileIO* files = zuFileIO::GetInstance()) files->RemoveSearchPath(m_Folder);
    }

private:
    std::string m_Folder;
};

// Finds only the first element of that name directly under the document, not deeper ones.
const TiXmlElement* TopLevel(const TiXmlDocument& document, const char* name) {
    return document.FirstChildElement(name);
}

// Takes no arguments so it can serve as a batch-end listener; it reaches the manager through the
// singleton.
void ReleaseKeptMeshes() {
    if (zuModelManager* models = zuModelManager::GetInstance()) models->ReleaseBatchKeptMeshes();
}

bool Holds(const std::vector<zuMesh*>& meshes, const zuMesh* mesh) {
    return std::find(meshes.begin(), meshes.end(), mesh) != meshes.end();
}

}  // namespace

zuModel* zuModelManager::GetModel(const std::string& fileName, bool keepSourceIndices) {
    zuLogScope scope("zuModelManager::GetModel");
    if (fileName.empty()) {
        g_Log.Log(1281, "Requested model filename is NULL.");
        return nullptr;
    }
    zuMesh* mesh = GetMesh(fileName, keepSourceIndices, true);
    // A file that is not there builds an empty mesh: that is no model.
    if (mesh && mesh->GetFileName().empty() && mesh->GetSubsetCount() == 0) {
        // Drops the reference that GetMesh handed out before failure is reported.
        mesh->Release();
        mesh = nullptr;
    }
    if (!mesh) {
        g_Log.Log(1281, "Unable to locate requested model '%s'.", fileName.c_str());
        return nullptr;
    }
    zuModel* model = new zuModel(mesh);
    // The manager keeps the model until ReleaseModel or ReleaseAll deletes it.
    m_Models.push_back(model);
    model->SetFileName(fileName);
    return model;
}

zuMesh* zuModelManager::GetMesh(const std::string& fileName, bool keepSourceIndices, bool useCache) {
    // The folder name with "maps" appended is searchable only while this mesh is looked up or
    // built.
    ScopedSearchPath path(GetFolder(fileName) + "maps");
    if (useCache) {
        // The file service hands back the name with backslashes: a name
        // written with slashes must still find the mesh it loaded.
        std::string backslashed = fileName;
        // For example, "a/b.x" is also tried as "a\b.x".
        std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
        for (zuMesh* mesh : m_Meshes) {
            if (mesh->GetFileName() != fileName && mesh->GetFileName() != backslashed) continue;
            // Only the batch holds it: it is taken up as the file built it,
            // or let go when built without the source indices asked for.
            if (mesh->GetRefCount() == 1 && Holds(m_BatchKept, mesh)) {
                if (keepSourceIndices && Holds(m_WithoutSourceIndices, mesh)) {
                    // Taking the mesh off the batch list and releasing it lets the code fall
                    // through to a fresh build. The loop stops at once because a deleted mesh
                    // leaves m_Meshes.
                    m_BatchKept.erase(std::find(m_BatchKept.begin(), m_BatchKept.end(), mesh));
                    mesh->Release();
                    break;
                }
                mesh->RestoreBuiltState();
            }
            return mesh;
        }
    }
    zuMesh* mesh = new zuMesh(fileName);
    m_Meshes.push_back(mesh);
    // Source indices are freed before the built state is kept, so a later RestoreBuiltState brings
    // the mesh back without them. That is why such meshes are listed in m_WithoutSourceIndices.
    if (!keepSourceIndices) {
        mesh->FreeSourceIndices();
        m_WithoutSourceIndices.push_back(mesh);
    }
    mesh->KeepBuiltState();
    return mesh;
}

void zuModelManager::LetGoOfMesh(zuMesh* mesh) {
    if (!mesh) return;
    // A mesh is held instead of released only when all of these hold: this is its last reference,
    // ReleaseAll is not running, a read batch is open, it has a built state to restore, the cache
    // knows it, and it is not already held.
    if (!m_ReleasingAll && mesh->GetRefCount() == 1 && mesh->HasBuiltState() && zuFileIO::GetReadBatch() != 0 &&
        Holds(m_Meshes, mesh) && !Holds(m_BatchKept, mesh)) {
        // The static initialiser registers the batch-end listener once, on the first mesh ever
        // held.
        static const bool listening = [] {
            zuFileIO::AddBatchEndListener(&ReleaseKeptMeshes);
            return true;
        }();
        (void)listening;
        m_BatchKept.push_back(mesh);
        return;
    }
    mesh->Release();
}

void zuModelManager::ReleaseBatchKeptMeshes() {
    std::vector<zuMesh*> kept;
    // Swapping first empties m_BatchKept before any release. A release that reaches ForgetMesh
    // therefore does not change the list being walked, and a repeat call finds nothing.
    kept.swap(m_BatchKept);
    for (zuMesh* mesh : kept) mesh->Release();
    // Their textures would wait for the batch in turn: they go as well.
    if (!kept.empty()) ReleaseBatchKeptTextures();
}

// A cached skeleton matches by file name and, when a mesh is given, by that mesh's file name too;
// a null mesh accepts any. A failed load is deleted rather than cached, so it is tried again next
// time.
zuSkeleton* zuModelManager::GetSkeleton(const std::string& skeletonFile, zuMesh* mesh) {
    ScopedSearchPath path(GetFolder(skeletonFile));
    for (zuSkeleton* skeleton : m_Skeletons) {
        if (skeleton->GetFileName() != skeletonFile) continue;
        if (!mesh || skeleton->GetMeshFileName() == mesh->GetFileName()) return skeleton;
    }
    zuSkeleton* skeleton = new zuSkeleton;
    if (!skeleton->Load(skeletonFile, mesh)) {
        delete skeleton;
        return nullptr;
    }
    m_Skeletons.push_back(skeleton);
    return skeleton;
}

// foundInCache is only ever set to true, so the caller must clear it first. A clip that fails to
// load is not cached.
zuSkeletalAnim* zuModelManager::GetAnimation(const std::string& clipFile, bool* foundInCache) {
    ScopedSearchPath path(GetFolder(clipFile));
    for (zuSkeletalAnim* clip : m_Clips) {
        if (clip->GetFileName() == clipFile) {
            if (foundInCache) *foundInCache = true;
            return clip;
        }
    }
    zuSkeletalAnim* clip = new zuSkeletalAnim;
    if (!clip->Load(clipFile)) {
        delete clip;
        return nullptr;
    }
    m_Clips.push_back(clip);
    return clip;
}

zuModel* zuModelManager::CreateSkinnedModel(const std::string& meshFile, const std::string& skeletonFile,
                                            bool useCache) {
    // Skinned meshes always keep their source indices.
    zuMesh* mesh = GetMesh(meshFile, true, useCache);
    if (!mesh) return nullptr;
    zuSkeleton* skeleton = GetSkeleton(skeletonFile, mesh);
    if (!skeleton) return nullptr;
    zuModel* model = new zuModel(mesh);
    model->SetSkeleton(skeleton);
    m_Models.push_back(model);
    return model;
}

// Appends to out rather than clearing it. It reads the first top-level Model and Skeleton texts
// and every top-level animation and Box element, putting folderPrefix in front of each file path
// read.
bool zuModelManager::ReadDescription(const std::string& descriptionFile, const char* folderPrefix, Description& out) {
    TiXmlDocument document;
    FILE* file = zuFileIO::Open(descriptionFile.c_str(), "rb");
    if (!file) {
        // The file service logs a name it cannot open.
        if (descriptionFile.empty()) zuLogModelLoadFailure("model description", descriptionFile, "no file is named");
        return false;
    }
    const bool parsed = zuFileIO::LoadXmlDocument(file, descriptionFile, document);
    std::fclose(file);
    // A damaged document counts as empty, whatever was parsed before the fault.
    if (!parsed) {
        zuLogModelLoadFailure("model description", descriptionFile,
                              std::string("it is not XML (") + document.ErrorDesc() + ")");
        return false;
    }
    const TiXmlElement* modelElement = TopLevel(document, "Model");
    if (!modelElement) {
        zuLogModelLoadFailure("model description", descriptionFile, "it names no model");
        return false;
    }
    const std::string prefix = folderPrefix ? folderPrefix : "";
    out.meshFile = prefix + zuFileIO::GetStringValue(modelElement);
    out.skeletonFile = prefix + zuFileIO::GetStringValue(TopLevel(document, "Skeleton"));
    for (const TiXmlElement* anim = TopLevel(document, "animation"); anim; anim = anim->NextSiblingElement("animation")) {
        Description::Clip clip;
        clip.file = prefix + zuFileIO::GetStringValue(anim->FirstChildElement("file"));
        for (const TiXmlElement* t = anim->FirstChildElement("trigger"); t; t = t->NextSiblingElement("trigger")) {
            const TiXmlElement* time = t->FirstChildElement("time");
            const TiXmlElement* name = t->FirstChildElement("name");
            // A trigger missing its time or its name is skipped.
            if (!time || !name) continue;
            clip.triggers.emplace_back(zuFileIO::GetStringValue(name), zuFileIO::GetFloatValue(time));
        }
        out.clips.push_back(std::move(clip));
    }
    for (const TiXmlElement* b = TopLevel(document, "Box"); b; b = b->NextSiblingElement("Box")) {
        Description::Box box;
        zuFileIO::ReadStringChild("Name", b, box.name);
        // Index i reads the min field of an axis and index i + 3 the max field of the same axis.
        static const char* const names[6] = {"MinX", "MinY", "MinZ", "MaxX", "MaxY", "MaxZ"};
        for (int i = 0; i < 3; ++i) {
            zuFileIO::ReadFloatChild(names[i], b, box.min[i]);
            zuFileIO::ReadFloatChild(names[i + 3], b, box.max[i]);
        }
        out.boxes.push_back(box);
    }
    return true;
}

zuModel* zuModelManager::BuildFromDescription(const Description& description, const std::string& descriptionFile,
                                              bool useCache) {
    // Clips are loaded before the model and kept in description order; a failed load leaves a null
    // entry.
    std::vector<zuSkeletalAnim*> clips;
    for (const Description::Clip& entry : description.clips) {
        zuSkeletalAnim* clip = GetAnimation(entry.file);
        clips.push_back(clip);
        if (!clip) continue;
        for (const auto& [name, time] : entry.triggers) clip->AddTrigger(new zuAnimTrigger(name, time, 0));
    }
    zuModel* model = CreateSkinnedModel(description.meshFile, description.skeletonFile, useCache);
    if (!model) return nullptr;
    for (const Description::Box& entry : description.boxes) {
        auto* box = new zuNamedBox;
        box->name = entry.name;
        for (int i = 0; i < 3; ++i) {
            box->min[i] = entry.min[i];
            box->max[i] = entry.max[i];
        }
        model->AddBox(box);
    }
    // Named boxes switch on tracked alternative bounds. These start from the mesh's own box until
    // UpdateAltBounds finds a box for a playing clip.
    if (!description.boxes.empty()) {
        model->SetAltBoundsFromMesh();
        model->SetBoundsTracking(true);
    }
    for (zuSkeletalAnim* clip : clips) model->AddClip(clip);
    model->SetFileName(descriptionFile);
    // Skinning comes last, once the skeleton, boxes and clips are set.
    model->SkinMesh();
    return model;
}

zuModel* zuModelManager::LoadModelDefinition(const std::string& descriptionFile, const char* folderPrefix,
                                             bool useCache) {
    // Outside a batch, the description is read again on each call. Inside one, the parsed result
    // is reused, but a new model is still built on every call.
    const uint32_t batch = zuFileIO::GetReadBatch();
    if (batch == 0) {
        Description description;
        if (!ReadDescription(descriptionFile, folderPrefix, description)) return nullptr;
        return BuildFromDescription(description, descriptionFile, useCache);
    }
    // A new batch number drops every description cached for the previous batch.
    if (batch != m_DescriptionBatch) {
        m_BatchDescriptions.clear();
        m_DescriptionBatch = batch;
    }
    // One that fails to read is tried (and reported) again.
    const auto key = std::make_pair(descriptionFile, std::string(folderPrefix ? folderPrefix : ""));
    // The prefix is part of the key because the same file read with another prefix yields other
    // paths.
    auto known = m_BatchDescriptions.find(key);
    if (known == m_BatchDescriptions.end()) {
        Description description;
        if (!ReadDescription(descriptionFile, folderPrefix, description)) return nullptr;
        known = m_BatchDescriptions.emplace(key, std::move(description)).first;
    }
    return BuildFromDescription(known->second, descriptionFile, useCache);
}

zuModel* zuModelManager::LoadKeptModelDefinition(const std::string& descriptionFile) {
    // Kept descriptions outlive batches and are cleared only by ReleaseAll; they are read without
    // a prefix.
    auto kept = m_KeptDescriptions.find(descriptionFile);
    if (kept == m_KeptDescriptions.end()) {
        Description description;
        if (!ReadDescription(descriptionFile, nullptr, description)) return nullptr;
        kept = m_KeptDescriptions.emplace(descriptionFile, std::move(description)).first;
    }
    return BuildFromDescription(kept->second, descriptionFile, true);
}

void zuModelManager::ReleaseModel(zuModel* model) {
    auto it = std::find(m_Models.begin(), m_Models.end(), model);
    // Only a model that this manager made is released.
    if (it == m_Models.end()) return;
    // The model leaves m_Models before its children are visited, so a model reached a second time
    // is not found and is skipped.
    m_Models.erase(it);
    for (int32_t i = 0; i < model->GetModelAttachmentCount(); ++i) {
        zuMdlAttachment* a = model->GetModelAttachment(i);
        // Attached models are released with their parent, depth first, before the parent itself is
        // deleted.
        if (a && a->child) ReleaseModel(a->child);
    }
    delete model;
}

void zuModelManager::ReleaseAll() {
    // While this is set, LetGoOfMesh releases meshes outright, so nothing is held again during
    // teardown.
    m_ReleasingAll = true;
    ReleaseBatchKeptMeshes();
    m_KeptDescriptions.clear();
    m_BatchDescriptions.clear();
    for (zuSkeleton* s : m_Skeletons) delete s;
    m_Skeletons.clear();
    for (zuSkeletalAnim* c : m_Clips) delete c;
    m_Clips.clear();
    std::vector<zuModel*> models;
    // Swapped out first, so m_Models is already empty while the models are deleted.
    models.swap(m_Models);
    for (zuModel* m : models) delete m;
    // Each mesh left is released once; one deleted leaves the cache itself.
    std::vector<zuMesh*> meshes = m_Meshes;
    for (zuMesh* mesh : meshes) mesh->Release();
    m_Meshes.clear();
    m_WithoutSourceIndices.clear();
    m_ReleasingAll = false;
}

// Removes the mesh from every list that holds it; a list without it is passed over.
void zuModelManager::ForgetMesh(zuMesh* mesh) {
    auto it = std::find(m_Meshes.begin(), m_Meshes.end(), mesh);
    if (it != m_Meshes.end()) m_Meshes.erase(it);
    auto bare = std::find(m_WithoutSourceIndices.begin(), m_WithoutSourceIndices.end(), mesh);
    if (bare != m_WithoutSourceIndices.end()) m_WithoutSourceIndices.erase(bare);
    auto kept = std::find(m_BatchKept.begin(), m_BatchKept.end(), mesh);
    if (kept != m_BatchKept.end()) m_BatchKept.erase(kept);
}
