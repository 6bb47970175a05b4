// soundgen: writes the game's sample sound effects (WAV), the theme music
// (short OGG pieces and their sequence file), the two music folders and a
// small MP3 test fixture.
// Everything is synthesised here from sine tones and a fixed-seed noise, so the
// output is the same on every run.
//
// Usage: soundgen <content folder> [<mp3 fixture path>]
#include <vorbis/vorbisenc.h>
#ifdef SOUNDGEN_HAVE_LAME
#include <lame/lame.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Adds a plucked tone: a sine with two overtones under a fast attack and an
// exponential decay.
void AddTone(Samples& out, double start, double length, double hz, double level, double decay) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.005);
        const double release = std::min(1.0, (length - t) / 0.01);
        const double env = attack * release * std::exp(-t * decay);
        const double s = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t) + 0.1 * std::sin(6 * kPi * hz * t);
        out[first + i] += static_cast<float>(level * env * s / 1.4);
    }
}

// A burst of noise from a fixed-seed generator.
void AddNoise(Samples& out, double start, double length, double level, double decay) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    uint32_t seed = 20240611u;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double n = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        const double t = static_cast<double>(i) / kRate;
        out[first + i] += static_cast<float>(level * n * std::exp(-t * decay));
    }
}

void Clamp(Samples& s) {
    for (float& v : s) v = std::max(-1.0f, std::min(1.0f, v));
}

std::vector<int16_t> ToPcm16(const Samples& s) {
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(std::max(-1.0f, std::min(1.0f, s[i])) * 32767.0f));
    return pcm;
}

void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// A mono 16-bit PCM WAV file.
bool WriteWav(const std::filesystem::path& path, Samples s) {
    Clamp(s);
    std::vector<int16_t> pcm = ToPcm16(s);
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string out = "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (int16_t v : pcm) Put16(out, static_cast<uint16_t>(v));
    return WriteFile(path, out);
}

// A mono OGG Vorbis file at a low quality: the pieces only need to be small.
bool WriteOgg(const std::filesystem::path& path, Samples s, int serial) {
    Clamp(s);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.0f) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "soundgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::string out;
    ogg_page page;
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &page)) {
        out.append(reinterpret_cast<char*>(page.header), page.header_len);
        out.append(reinterpret_cast<char*>(page.body), page.body_len);
    }

    size_t pos = 0;
    bool done = false;
    while (!done) {
        const size_t chunk = std::min<size_t>(1024, s.size() - pos);
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i) buffer[0][i] = s[pos + i];
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            pos += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    out.append(reinterpret_cast<char*>(page.header), page.header_len);
                    out.append(reinterpret_cast<char*>(page.body), page.body_len);
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
        if (chunk == 0) done = true;
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return WriteFile(path, out);
}

#ifdef SOUNDGEN_HAVE_LAME
// A mono constant-bit-rate MP3 file without tags.
bool WriteMp3(const std::filesystem::path& path, Samples s) {
    Clamp(s);
    std::vector<int16_t> pcm = ToPcm16(s);
    lame_global_flags* gf = lame_init();
    if (!gf) return false;
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 32);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return false;
    }
    std::vector<unsigned char> buffer(pcm.size() * 5 / 4 + 7200 + 8192);
    int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), buffer.data(),
                               static_cast<int>(buffer.size()));
    if (n < 0) {
        lame_close(gf);
        return false;
    }
    int m = lame_encode_flush(gf, buffer.data() + n, static_cast<int>(buffer.size()) - n);
    lame_close(gf);
    if (m < 0) return false;
    return WriteFile(path, std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n + m)));
}
#endif

// One bar of an arpeggio in A minor; busier at higher groove levels.
Samples MusicPiece(int level, double seconds) {
    static const int chord[] = {0, 3, 7, 12, 7, 3};
    Samples s(static_cast<size_t>(seconds * kRate), 0.0f);
    const int notesPerBar = 4 * level;
    const double step = seconds / notesPerBar;
    for (int i = 0; i < notesPerBar; ++i)
        AddTone(s, i * step, step, NoteHz(chord[i % 6] - 12 + (level - 1) * 2), 0.35, 6.0);
    AddTone(s, 0.0, seconds, NoteHz(-24), 0.25, 1.5);  // the bass note under the bar
    if (level >= 2)
        for (int i = 0; i < level * 2; ++i) AddNoise(s, i * seconds / (level * 2), 0.03, 0.15, 120.0);
    s.resize(static_cast<size_t>(seconds * kRate));
    return s;
}

const char* kThemeXml =
    "<song>\n"
    "  <name>theme</name>\n"
    "  <initGrooveRange>\n"
    "    <low>1</low>\n"
    "    <high>2</high>\n"
    "  </initGrooveRange>\n"
    "  <numGroovesPerChange>2</numGroovesPerChange>\n"
    "  <stream>1</stream>\n"
    "  <content>\n"
    "    <intro>Resources/Sounds/Music/theme/intro.ogg</intro>\n"
    "    <loops>\n"
    "      <loop>\n"
    "        <grooveLevel>1</grooveLevel>\n"
    "        <file>Resources/Sounds/Music/theme/groove1.ogg</file>\n"
    "      </loop>\n"
    "      <loop>\n"
    "        <grooveLevel>2</grooveLevel>\n"
    "        <file>Resources/Sounds/Music/theme/groove2.ogg</file>\n"
    "      </loop>\n"
    "      <loop>\n"
    "        <grooveLevel>3</grooveLevel>\n"
    "        <file>Resources/Sounds/Music/theme/groove3.ogg</file>\n"
    "      </loop>\n"
    "    </loops>\n"
    "    <outro>Resources/Sounds/Music/theme/outro.ogg</outro>\n"
    "  </content>\n"
    "</song>\n";

// The tree clearing's sounds (the saw's snarl, the crash of a falling tree)
// and the calls of the cutters and the foreman: the tree's warning, the
// clearing done, the foreman's praise, his orders and his call on a new
// purchase ("newcontruction", spelt as the game asks for it). Each call plain and
// grumbled, two takes, in the worker's voice folder.
bool WriteClearingAndCrewSounds(const std::filesystem::path& sounds) {
    bool ok = true;
    Samples saw;
    for (int i = 0; i < 16; ++i) AddTone(saw, i * 0.05, 0.06, 140.0 + (i % 4) * 15.0, 0.35, 3.0);
    AddNoise(saw, 0.0, 0.8, 0.2, 1.0);
    ok &= WriteWav(sounds / "chainsaw.wav", saw);
    Samples fall;
    AddNoise(fall, 0.0, 0.6, 0.15, 1.5);
    AddNoise(fall, 0.6, 0.5, 0.7, 6.0);
    AddTone(fall, 0.6, 0.5, 55.0, 0.6, 6.0);
    ok &= WriteWav(sounds / "treeFall.wav", fall);

    const std::filesystem::path worker = sounds / "voiceovers" / "worker";
    const struct {
        const char* group;
        std::vector<int> notes;
    } calls[] = {{"timber", {12, 7, 0}},     {"deforestdone", {0, 4, 7, 12}}, {"clear", {7, 7, 2}},
                 {"personnel", {2, 5, 9}},  {"goodjob", {4, 9}},            {"keepworking", {9, 5, 9}},
                 {"build", {0, 7}},         {"newcontruction", {0, 5, 9, 12}}};
    for (const auto& call : calls) {
        for (int grumble = 0; grumble < 2; ++grumble) {
            for (int take = 1; take <= 2; ++take) {
                Samples clip;
                const double step = grumble ? 0.14 : 0.1;
                for (size_t i = 0; i < call.notes.size(); ++i) {
                    const int note = call.notes[i] - (grumble ? 12 : 0) + (take == 2 ? 2 : 0);
                    AddTone(clip, double(i) * step, step * (i + 1 == call.notes.size() ? 2.0 : 1.0), NoteHz(note),
                            0.45, 7.0);
                }
                const std::string name =
                    std::string(grumble ? "disgruntled" : "") + call.group + "_" + std::to_string(take) + ".wav";
                ok &= WriteWav(worker / name, clip);
            }
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soundgen <content folder> [<mp3 fixture path>]\n");
        return 2;
    }
    const std::filesystem::path content = argv[1];
    const std::filesystem::path sounds = content / "resources" / "sounds";
    bool ok = true;

    // Effects.
    Samples click;
    AddNoise(click, 0.0, 0.03, 0.5, 150.0);
    AddTone(click, 0.0, 0.03, 2000.0, 0.3, 120.0);
    ok &= WriteWav(sounds / "button_click.wav", click);
    // The check box's toggle plays the same click from the top-level folder.
    ok &= WriteWav(content / "Sounds" / "button_click.wav", click);

    Samples hammer;
    AddTone(hammer, 0.0, 0.15, 110.0, 0.8, 30.0);
    AddNoise(hammer, 0.0, 0.05, 0.4, 80.0);
    ok &= WriteWav(sounds / "Hammer.wav", hammer);

    Samples chime;
    AddTone(chime, 0.0, 0.4, NoteHz(3), 0.4, 6.0);
    AddTone(chime, 0.1, 0.3, NoteHz(7), 0.4, 6.0);
    AddTone(chime, 0.2, 0.2, NoteHz(12), 0.4, 6.0);
    ok &= WriteWav(sounds / "newStructure.wav", chime);

    // Voice-overs: short two-note calls, one group with two members.
    Samples ready, done;
    AddTone(ready, 0.0, 0.1, NoteHz(0), 0.5, 8.0);
    AddTone(ready, 0.1, 0.1, NoteHz(5), 0.5, 8.0);
    AddTone(done, 0.0, 0.1, NoteHz(5), 0.5, 8.0);
    AddTone(done, 0.1, 0.1, NoteHz(0), 0.5, 8.0);
    ok &= WriteWav(sounds / "voiceovers" / "crew_ready.wav", ready);
    ok &= WriteWav(sounds / "voiceovers" / "crew_done.wav", done);

    // The groups the game calls on: a short run of notes each, two takes of
    // most so the game has a choice.
    struct Call {
        const char* file;
        std::vector<int> notes;  // semitones from A4
        double step;
    };
    const Call calls[] = {
        {"equipmentready_1.wav", {3, 7, 10}, 0.09},   {"equipmentready_2.wav", {5, 8, 12}, 0.09},
        {"newhire_1.wav", {-2, 3}, 0.12},             {"newhire_2.wav", {0, 5}, 0.12},
        {"done_1.wav", {10, 7, 3}, 0.1},              {"done_2.wav", {12, 8, 5}, 0.1},
        {"timeshort_1.wav", {14, 14, 14, 14}, 0.07},  {"timeshort_2.wav", {14, 9, 14, 9}, 0.07},
        {"task_letswatchthatwaste.wav", {9, 5, 0, -3}, 0.1},
    };
    for (const Call& call : calls) {
        Samples clip;
        for (size_t i = 0; i < call.notes.size(); ++i)
            AddTone(clip, double(i) * call.step, call.step * (i + 1 == call.notes.size() ? 2.0 : 1.0),
                    NoteHz(call.notes[i]), 0.45, 7.0);
        ok &= WriteWav(sounds / "voiceovers" / call.file, clip);
    }

    // The voice of a worker (the folder a person's "soundset" names): busy,
    // done and on-my-way calls, each also grumbled, two takes of each.
    const std::filesystem::path worker = sounds / "voiceovers" / "worker";
    struct Voice {
        const char* group;
        std::vector<int> notes;
    };
    const Voice voices[] = {{"busy", {7, 2}},         {"done", {0, 4, 7}},      {"movement", {2, 7}},
                            {"lowmaterials", {5, 1, -2}}, {"breaktime", {0, 7, 12}}, {"breakover", {12, 7}}};
    for (const Voice& voice : voices) {
        for (int grumble = 0; grumble < 2; ++grumble) {
            for (int take = 1; take <= 2; ++take) {
                Samples clip;
                const double step = grumble ? 0.14 : 0.1;
                for (size_t i = 0; i < voice.notes.size(); ++i) {
                    // Grumbled calls sit an octave lower and drag; the second take is a tone up.
                    const int note = voice.notes[i] - (grumble ? 12 : 0) + (take == 2 ? 2 : 0);
                    AddTone(clip, double(i) * step, step * (i + 1 == voice.notes.size() ? 2.0 : 1.0), NoteHz(note),
                            0.45, 7.0);
                }
                const std::string name =
                    std::string(grumble ? "disgruntled" : "") + voice.group + "_" + std::to_string(take) + ".wav";
                ok &= WriteWav(worker / name, clip);
            }
        }
    }

    Samples shovel;
    AddNoise(shovel, 0.0, 0.12, 0.5, 25.0);
    AddTone(shovel, 0.0, 0.08, 220.0, 0.3, 40.0);
    ok &= WriteWav(sounds / "Shovel.wav", shovel);

    // The work sounds: a jackhammer's rattle, a cable's buzz, a rivet gun, a
    // drill's rise, and the welder's and the spray gun's hiss, which loop.
    Samples jackhammer;
    for (int i = 0; i < 12; ++i) {
        AddNoise(jackhammer, i * 0.05, 0.04, 0.5, 60.0);
        AddTone(jackhammer, i * 0.05, 0.04, 90.0, 0.4, 60.0);
    }
    ok &= WriteWav(sounds / "jackhammer.wav", jackhammer);
    Samples electrical;
    AddTone(electrical, 0.0, 0.3, 120.0, 0.3, 4.0);
    AddTone(electrical, 0.0, 0.3, 240.0, 0.2, 4.0);
    AddNoise(electrical, 0.0, 0.05, 0.3, 60.0);
    ok &= WriteWav(sounds / "electrical.wav", electrical);
    Samples rivet;
    for (int i = 0; i < 4; ++i) AddTone(rivet, i * 0.08, 0.06, 400.0, 0.5, 50.0);
    ok &= WriteWav(sounds / "rivet.wav", rivet);
    Samples drill;
    for (int i = 0; i < 8; ++i) AddTone(drill, i * 0.05, 0.06, 300.0 + i * 40.0, 0.3, 5.0);
    ok &= WriteWav(sounds / "drillRev.wav", drill);
    Samples welding;
    AddNoise(welding, 0.0, 0.5, 0.3, 0.0);
    AddTone(welding, 0.0, 0.5, 60.0, 0.2, 0.0);
    ok &= WriteWav(sounds / "welding.wav", welding);
    Samples spray;
    AddNoise(spray, 0.0, 0.5, 0.25, 0.0);
    ok &= WriteWav(sounds / "sprayPaint.wav", spray);
    ok &= WriteClearingAndCrewSounds(sounds);

    // Engines: one folder per machine designation, each with the group's six
    // members; a machine's pitch sets it apart from the others.
    const struct {
        const char* designation;
        double hz;
    } engines[] = {{"Generic", 70.0}, {"Paver", 48.0}, {"DZ40", 42.0}, {"EX22", 52.0},
                   {"GR14", 58.0},    {"WL30", 62.0},  {"AT25", 45.0}};
    for (const auto& engine : engines) {
        const std::filesystem::path folder = sounds / "vehicles" / engine.designation;
        const std::string prefix = std::string(engine.designation) + "_";
        const struct {
            const char* member;
            double length, pitch, rumble;
        } parts[] = {{"start", 0.6, 0.8, 0.35}, {"idle", 0.4, 1.0, 0.15},    {"stop", 0.5, 0.7, 0.2},
                     {"drivestart", 0.4, 1.2, 0.3}, {"drive", 0.4, 1.4, 0.25}, {"working", 0.4, 1.6, 0.4}};
        for (const auto& part : parts) {
            Samples hum;
            AddTone(hum, 0.0, part.length, engine.hz * part.pitch, 0.45, 0.5);
            AddTone(hum, 0.0, part.length, engine.hz * part.pitch * 1.5, 0.2, 0.5);
            AddNoise(hum, 0.0, part.length, part.rumble, 1.0);
            ok &= WriteWav(folder / (prefix + part.member + ".wav"), hum);
        }
    }
    // The horn lives beside the plain engine: the file service finds
    // "generic" there whatever the letter case.
    Samples horn;
    AddTone(horn, 0.0, 0.6, 330.0, 0.5, 0.3);
    AddTone(horn, 0.0, 0.6, 415.0, 0.4, 0.3);
    ok &= WriteWav(sounds / "vehicles" / "Generic" / "airHorn.wav", horn);

    // The theme: an intro, loops at groove levels 1 to 3 and an outro.
    const std::filesystem::path theme = sounds / "Music" / "theme";
    Samples intro = MusicPiece(1, 1.0);
    AddTone(intro, 0.0, 1.0, NoteHz(-12), 0.3, 2.0);
    ok &= WriteOgg(theme / "intro.ogg", intro, 1);
    for (int level = 1; level <= 3; ++level)
        ok &= WriteOgg(theme / ("groove" + std::to_string(level) + ".ogg"), MusicPiece(level, 1.0), 10 + level);
    Samples outro;
    AddTone(outro, 0.0, 1.0, NoteHz(-12), 0.4, 3.0);
    AddTone(outro, 0.0, 1.0, NoteHz(-9), 0.3, 3.0);
    AddTone(outro, 0.0, 1.0, NoteHz(-5), 0.3, 3.0);
    ok &= WriteOgg(theme / "outro.ogg", outro, 2);
    ok &= WriteFile(theme / "theme.xml", kThemeXml);

    // The music folders the options window starts when sound effects come
    // back on: two short pieces each, in the menus and in a game.
    const std::filesystem::path folders = content / "Sounds" / "Music";
    ok &= WriteOgg(folders / "Interface" / "menu1.ogg", MusicPiece(1, 2.0), 21);
    ok &= WriteOgg(folders / "Interface" / "menu2.ogg", MusicPiece(2, 2.0), 22);
    ok &= WriteOgg(folders / "Game" / "site1.ogg", MusicPiece(2, 2.0), 31);
    ok &= WriteOgg(folders / "Game" / "site2.ogg", MusicPiece(3, 2.0), 32);

    if (argc >= 3) {
#ifdef SOUNDGEN_HAVE_LAME
        Samples tone;
        AddTone(tone, 0.0, 0.5, NoteHz(0), 0.5, 3.0);
        ok &= WriteMp3(argv[2], tone);
#else
        std::fprintf(stderr, "soundgen: built without an MP3 encoder, %s not written\n", argv[2]);
        ok = false;
#endif
    }
    return ok ? 0 : 1;
}
