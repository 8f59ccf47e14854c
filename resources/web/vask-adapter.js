// vask: draws a diagram into an element with Mermaid, in the colours and font
// of the page (the "--vask-" variables of the element).
(function () {
  let counter = 0;
  let configured = false;
  // A colour variable as plain rgb() text, which the diagram themes read;
  // the fallback when the engine cannot resolve the value.
  function color(style, name, fallback) {
    const value = style.getPropertyValue(name).trim();
    if (!value) return fallback;
    const probe = document.createElement('span');
    probe.style.color = value;
    if (!probe.style.color) return fallback;
    document.body.appendChild(probe);
    const resolved = getComputedStyle(probe).color;
    probe.remove();
    return resolved || fallback;
  }
  function read(style, name, fallback) {
    const value = style.getPropertyValue(name).trim();
    return value || fallback;
  }
  function configure(element) {
    if (configured) return;
    configured = true;
    const style = getComputedStyle(element);
    mermaid.initialize({
      startOnLoad: false,
      securityLevel: 'strict',
      theme: 'base',
      fontFamily: read(style, '--vask-font', 'sans-serif'),
      themeVariables: {
        primaryColor: color(style, '--vask-surface', '#f4f4f4'),
        secondaryColor: color(style, '--vask-surface-alt', '#e8e8e8'),
        tertiaryColor: color(style, '--vask-surface', '#f4f4f4'),
        primaryTextColor: color(style, '--vask-fg', '#222222'),
        textColor: color(style, '--vask-fg', '#222222'),
        primaryBorderColor: color(style, '--vask-border', '#cccccc'),
        lineColor: color(style, '--vask-line', '#888888'),
        noteTextColor: color(style, '--vask-muted', '#666666'),
        fontFamily: read(style, '--vask-font', 'sans-serif'),
      },
    });
  }
  globalThis.vask = {
    mount(element, source, options) {
      const onError = (options && options.onError) || function () {};
      try {
        configure(element);
        const id = 'vask-diagram-' + (++counter);
        mermaid.render(id, source).then(result => {
          element.innerHTML = result.svg;
        }, error => onError(error));
      } catch (error) {
        onError(error);
      }
    },
  };
})();
