// Where the emitters of a manager sit on their owner model.
#include "world/environment/ParticleEmitterMgr.h"

// The model entity with its bones is not part of the game yet: until it is,
// the emitters stay where their descriptions put them.
void zuParticleEmitterMgr::PutOnBone(zuParticleEmitter*, int) {}

void zuParticleEmitterMgr::PlaceEmitters() {}
