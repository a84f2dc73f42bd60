/*
 * Registers the rendering types with the content registry and ties two file extensions to their
 * loaders, which has to happen before content that uses them is loaded.
 */
#include "engine/render/types.h"

#include "engine/content/content.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/render/texture.h"

namespace engine::render {

// The strings are the names content uses, as in "type": "RenderTexture", so changing one breaks
// content that refers to it.
void registerTypes() {
    registry().add<Mesh>("Mesh");
    registry().add<Material>("Material");
    registry().add<QualityLevel>("QualityLevel");
    registry().add<QualityLevels>("QualityLevels");
    registry().add<ParticleBurst>("ParticleBurst");
    registry().add<Camera>("Camera");
    registry().add<RenderTexture>("RenderTexture");
    registry().add<Light>("Light");
    registry().add<MeshRenderer>("MeshRenderer");
    registry().add<ParticleSystem>("ParticleSystem");
    // The lambda widens the loader's Texture pointer to the Asset pointer this callback returns; a
    // failed load passes through as null with error filled in.
    content().registerFileType(".png", [](const std::string& file, std::string& error) -> std::shared_ptr<Asset> {
        return Texture::loadPng(file, error);
    });
    content().registerFileType(".obj", [](const std::string& file, std::string& error) -> std::shared_ptr<Asset> {
        return Mesh::loadObj(file, error);
    });
}

}  // namespace engine::render
