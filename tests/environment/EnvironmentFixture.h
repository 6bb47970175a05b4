// A null graphics device in an empty working folder, for the environment
// objects that build meshes and buffers.
#pragma once

#include "framework/InitMgr.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        device = zuGraphicsManager::GetDevice();
    }
    void TearDown() override {
        zuInitMgr::GetInstance()->Clear();
        graphics.reset();
        d3d9::ResetConfig();
    }
    // Loads init-data records given as the inside of a "root" element.
    void LoadInitData(const std::string& records) {
        std::filesystem::create_directories(dir.File("InitData"));
        WriteFileText(dir.File("InitData/test.xml"), "<root>" + records + "</root>");
        zuInitMgr::GetInstance()->LoadFolder("InitData");
    }
    // Parses one element; the document lives as long as the test.
    TiXmlElement* Parse(const std::string& xml) {
        documents.push_back(std::make_unique<TiXmlDocument>());
        documents.back()->Parse(xml.c_str());
        return documents.back()->RootElement();
    }

    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    std::unique_ptr<zuGraphicsManager> graphics;
    IDirect3DDevice9* device = nullptr;
    std::vector<std::unique_ptr<TiXmlDocument>> documents;
};
