#pragma once
// Internal to the physics folder: where Bullet's own memory comes from.
//
// Bullet frees and allocates small blocks in a running level: its broadphase
// moves a proxy between its two trees when the proxy stops or starts moving,
// and each tree keeps only one spare node. Its blocks come from free lists by
// size class instead, filled from the heap once and never given back, so
// that churn touches no heap after the first seconds of play. Under the
// address sanitizer Bullet keeps the heap, so the sanitizer still sees its
// blocks.

namespace engine::detail {

/// Routes Bullet's allocations through the free lists; the first call does it,
/// before the first Bullet object of the process exists (later calls do nothing).
void UseBulletMemoryPool();

}  // namespace engine::detail
