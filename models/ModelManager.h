// The one place where models are made and released, with the caches of
// meshes, skeletons and clips shared by every instance.
#pragma once

#include "framework/Singleton.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class zuMesh;
class zuModel;
class zuSkeletalAnim;
class zuSkeleton;

class zuModelManager : public zuSingleton<zuModelManager> {
public:
    zuModelManager() = default;
    virtual ~zuModelManager() = default;

    static zuModelManager* GetInstance() { return GetSingleton(); }

    zuModel* GetModel(const std::string& fileName, bool keepSourceIndices = false);
    zuModel* LoadModelDefinition(const std::string& descriptionFile, const char* folderPrefix = nullptr,
                                 bool useCache = true);
    // A new model of a description read from its file the first time only and
    // kept for the next (a prop made over and over while the game runs). A
    // description that fails to read is not kept: the next call tries again.
    zuModel* LoadKeptModelDefinition(const std::string& descriptionFile);
    zuModel* CreateSkinnedModel(const std::string& meshFile, const std::string& skeletonFile, bool useCache);
    zuMesh* GetMesh(const std::string& fileName, bool keepSourceIndices, bool useCache);
    zuSkeleton* GetSkeleton(const std::string& skeletonFile, zuMesh* mesh);
    zuSkeletalAnim* GetAnimation(const std::string& clipFile, bool* foundInCache = nullptr);
    void ReleaseModel(zuModel* model);
    void ReleaseAll();
    void ForgetMesh(zuMesh* mesh);
    // A model's reference to its mesh goes. A mesh read from a file whose
    // last model goes while a read batch is open (the world on screen going
    // before a saved game takes its place) stays, until the batch closes or
    // files change, for the world loading next; it is handed out again as
    // the file built it.
    void LetGoOfMesh(zuMesh* mesh);
    // The meshes kept for the batch go (those no model took up again).
    void ReleaseBatchKeptMeshes();

    const std::vector<zuModel*>& GetModels() const { return m_Models; }
    const std::vector<zuMesh*>& GetMeshes() const { return m_Meshes; }
    const std::vector<zuSkeleton*>& GetSkeletons() const { return m_Skeletons; }
    const std::vector<zuSkeletalAnim*>& GetClips() const { return m_Clips; }

private:
    // What a model description names, read from its XML.
    struct Description {
        struct Clip {
            std::string file;
            std::vector<std::pair<std::string, float>> triggers;  // name, time
        };
        struct Box {
            std::string name;
            float min[3] = {0, 0, 0};
            float max[3] = {0, 0, 0};
        };
        std::string meshFile;
        std::string skeletonFile;
        std::vector<Clip> clips;
        std::vector<Box> boxes;
    };
    bool ReadDescription(const std::string& descriptionFile, const char* folderPrefix, Description& out);
    zuModel* BuildFromDescription(const Description& description, const std::string& descriptionFile, bool useCache);

    std::map<std::string, Description> m_KeptDescriptions;
    // The descriptions read during the file service's open read batch: every
    // worker of a loading site names the same one.
    std::map<std::pair<std::string, std::string>, Description> m_BatchDescriptions;
    uint32_t m_DescriptionBatch = 0;
    std::vector<zuModel*> m_Models;
    std::vector<zuMesh*> m_Meshes;
    // Each holds one reference of its mesh.
    std::vector<zuMesh*> m_BatchKept;
    // Meshes built without their source indices.
    std::vector<zuMesh*> m_WithoutSourceIndices;
    bool m_ReleasingAll = false;
    std::vector<zuSkeleton*> m_Skeletons;
    std::vector<zuSkeletalAnim*> m_Clips;
};
