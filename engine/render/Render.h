#pragma once
// The renderer's public surface: meshes and generators, materials, textures, renderers,
// camera, light, particles, animator and the GL ES renderer itself.

#include "engine/render/Animator.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDecal.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFactory.h"
