#pragma once

namespace tessfall {

class Material;

// Switches a material between the looks of the standard lit shader: opaque, alpha-tested,
// alpha-faded and premultiplied transparent. The game uses Fade (dust) and Opaque.
class StandardShaderUtils {
  public:
    enum class BlendMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

    // Sets "_SrcBlend", "_DstBlend", "_ZWrite", exactly one or none of the keywords
    // "_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON", and the render queue. Any other
    // mode value changes nothing.
    static void ChangeRenderMode(Material& material, BlendMode blendMode);
};

}  // namespace tessfall
