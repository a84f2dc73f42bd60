#pragma once
// Physics for game code: rigid bodies, colliders, joints, ray casts and layers.
//
//   engine::physics::RaycastHit hit;
//   if (engine::physics::raycast(from, engine::vec::down, hit)) place(hit.point);
//   unit.getComponent<engine::Rigidbody>()->addForce({0, 20000, 0});
//   unit.getComponent<engine::Collider>()->setEnabled(false);
//   engine::physics::ignoreLayerCollision(0, 9);
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/raycast.h"
#include "engine/physics/rigidbody.h"
