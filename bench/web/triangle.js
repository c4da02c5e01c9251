// The reference page bench/web/page-cost.mjs sets the game's page against: one WebGL 1 shader
// and one triangle drawn every animation frame, on a canvas made as the game's engine makes its
// own (src/engine/web/WebBackend.cpp): the same context attributes, a drawing buffer of the
// canvas's CSS size times the device pixel ratio capped at 2 (or at ?dpr=, 1 … 4, as on the
// game's page), checked every frame. The triangle is tessfall-triangle-window's: about a tenth
// of the canvas, turning once every 6 s, so each frame shows a new picture. Served beside the
// page shell (web/) on loopback by the bench; window.trianglePage.frames counts frames drawn.
(function () {
  "use strict";

  const canvas = document.getElementById("canvas");
  const gl = canvas.getContext("webgl", {
    alpha: false,
    depth: true,
    stencil: false,
    antialias: false,
    premultipliedAlpha: false,
    preserveDrawingBuffer: false,
  });
  const page = { frames: 0, error: null };
  window.trianglePage = page;
  if (!gl) {
    page.error = "no WebGL 1 context";
    return;
  }

  const asked = Number(new URLSearchParams(location.search).get("dpr"));
  const maxRatio = asked >= 1 && asked <= 4 ? asked : 2;

  const VERTEX = `
attribute vec2 a_position;
uniform vec2 u_scale;
uniform float u_angle;
void main() {
    float c = cos(u_angle);
    float s = sin(u_angle);
    vec2 p = vec2(c * a_position.x - s * a_position.y, s * a_position.x + c * a_position.y);
    gl_Position = vec4(p * u_scale, 0.0, 1.0);
}`;
  const FRAGMENT = `
precision mediump float;
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}`;

  function compile(type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    return shader;
  }
  const program = gl.createProgram();
  gl.attachShader(program, compile(gl.VERTEX_SHADER, VERTEX));
  gl.attachShader(program, compile(gl.FRAGMENT_SHADER, FRAGMENT));
  gl.bindAttribLocation(program, 0, "a_position");
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  gl.useProgram(program);
  const scale = gl.getUniformLocation(program, "u_scale");
  const angle = gl.getUniformLocation(program, "u_angle");
  gl.uniform4f(gl.getUniformLocation(program, "u_color"), 0.95, 0.69, 0.2, 1.0);

  // An equilateral triangle about the centre; circumradius 0.8 of half the shorter side.
  const corners = new Float32Array([0.0, 0.8, -0.69282, -0.4, 0.69282, -0.4]);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, corners, gl.STATIC_DRAW);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.enableVertexAttribArray(0);

  let start = null;
  function frame(now) {
    start ??= now;
    const ratio = Math.min(window.devicePixelRatio || 1, maxRatio);
    const box = canvas.getBoundingClientRect();
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    gl.viewport(0, 0, width, height);
    gl.clearColor(0.1, 0.12, 0.18, 1.0);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    const shorter = Math.min(width, height);
    gl.uniform2f(scale, shorter / width, shorter / height);
    const turns = (now - start) / 6000;
    gl.uniform1f(angle, (turns - Math.floor(turns)) * 2 * Math.PI);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
    page.frames += 1;
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();
