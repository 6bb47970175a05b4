// The effect reader: techniques, passes and the parameters its shaders declare.
#include "platform/d3dx9/D3DX9Effect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the effect, or null when D3DXCreateEffect fails, in which case the optional error string
// receives the reader's message.
ID3DXEffect* Make(const std::string& text, std::string* error = nullptr) {
    ID3DXEffect* effect = nullptr;
    return SUCCEEDED(D3DXCreateEffect(nullptr, text, &effect, error)) ? effect : nullptr;
}

TEST(EffectReader, ParametersAreTheDeclaredUniforms) {
    // Putting 300000 spaces between a type and its name checks that a long run of whitespace does
    // not stop the declaration from being read.
    const std::string blanks(300000, ' ');
    ID3DXEffect* effect = Make("technique T\npass\nvertex\nuniform vec4 tint;\nuniform\t mat4  world ;\n"
                               "uniforms float notOne;\nuniform float" + blanks + "far;\nfragment\n"
                               "uniform sampler2D image;uniform vec4 tint;\nvoid main() {}\n");
    ASSERT_NE(effect, nullptr);
    // tint is declared in both shaders, and image is declared only in the fragment shader.
    for (const char* name : {"tint", "world", "far", "image"})
        EXPECT_NE(effect->GetParameterByName(nullptr, name), nullptr) << name;
    // "uniforms" is not the keyword, so notOne is never declared.
    EXPECT_EQ(effect->GetParameterByName(nullptr, "notOne"), nullptr);
    float value = 0;
    EXPECT_EQ(effect->SetFloat("far", 2.5f), D3D_OK);
    EXPECT_EQ(effect->GetFloat("far", &value), D3D_OK);
    EXPECT_EQ(value, 2.5f);
    effect->Release();
}

TEST(EffectReader, DamagedFilesAreRefusedWithALine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"// nothing\n", "no technique"},
        {"pass\n", "line 1: pass outside a technique"},
        {"technique T\nvertex\n", "line 2: shader outside a pass"},
        {"technique T\nfoo\n", "line 2: unexpected text"},
        {"technique T\npass\nvertex\nvoid main() {}\n", "technique T: a pass needs a vertex and a fragment shader"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Every case must be refused, and its message must match exactly, including the 1-based
        // line number where one is given.
        EXPECT_EQ(Make(c.text, &error), nullptr) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
