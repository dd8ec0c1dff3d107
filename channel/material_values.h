// The twelve material value numbers that GetMaterialValue, SetMaterialValue,
// GetInternalMaterialValue and SetInternalMaterialValue take, and where each
// lives. Installed with the class header, for the channel's users.
//
//   0-2  Diffuse r, g, b      slot 0 "Diffuse", components x, y, z
//   3-5  Emissive r, g, b     slot 1 "Emmisive", components x, y, z
//   6-8  Specular r, g, b     slot 2 "Specular", components x, y, z
//   9    Power                slot 3 "Power"
//   10   alphaDiffuse         slot 4 "Alpha Diffuse"
//   11   textureBlendFactor   slot 5 "Texture Blend Factor"
#pragma once

namespace material_values {

enum Number : int {
    kDiffuseRed = 0,
    kDiffuseGreen = 1,
    kDiffuseBlue = 2,
    kEmissiveRed = 3,
    kEmissiveGreen = 4,
    kEmissiveBlue = 5,
    kSpecularRed = 6,
    kSpecularGreen = 7,
    kSpecularBlue = 8,
    kPower = 9,
    // The stored values, used while their slot has no input.
    kAlphaDiffuse = 10,
    kTextureBlendFactor = 11,
};

inline constexpr int kCount = 12;
inline constexpr int kFirstScalar = 9;

inline bool IsValid(int number) { return number >= 0 && number < kCount; }
// number: 0 to 11.
inline int SlotOf(int number) { return number < kFirstScalar ? number / 3 : number - 6; }
// number: 0 to 8.
inline int ComponentOf(int number) { return number % 3; }

}  // namespace material_values
