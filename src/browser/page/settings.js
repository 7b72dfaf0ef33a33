// The player's settings, remembered in this browser: the theme, the text
// size and whether pictures are drawn or described.

const KEYS = {
  theme: 'thornwallowtrail.theme',
  fontSize: 'thornwallowtrail.font-size',
  pictures: 'thornwallowtrail.pictures',
};

function readSetting(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function writeSetting(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch {
    // Private windows may refuse; the setting holds for this visit.
  }
}

// Applies the remembered settings to the page and its controls, and keeps
// each change; `onFontSize` runs after the text size changed.
export function setUpSettings({ theme, fontSize, pictures }, onFontSize) {
  function applyTheme(value) {
    if (value === 'light' || value === 'dark') document.documentElement.dataset.theme = value;
    else delete document.documentElement.dataset.theme;
    theme.value = value === 'light' || value === 'dark' ? value : 'system';
  }

  function applyFontSize(size) {
    const choice = [...fontSize.options].find((option) => option.value === size);
    const value = choice ? choice.value : '16';
    document.documentElement.style.setProperty('--font-size', `${value}px`);
    fontSize.value = value;
  }

  // "describe": each picture from now on is the line that says what it
  // shows, as a screen reader hears it, rather than its drawing.
  function applyPictures(choice) {
    pictures.value = choice === 'describe' ? 'describe' : 'show';
  }

  applyTheme(readSetting(KEYS.theme));
  applyFontSize(readSetting(KEYS.fontSize));
  applyPictures(readSetting(KEYS.pictures));
  pictures.addEventListener('change', (event) => {
    applyPictures(event.target.value);
    writeSetting(KEYS.pictures, event.target.value);
  });
  theme.addEventListener('change', (event) => {
    applyTheme(event.target.value);
    writeSetting(KEYS.theme, event.target.value);
  });
  fontSize.addEventListener('change', (event) => {
    applyFontSize(event.target.value);
    writeSetting(KEYS.fontSize, event.target.value);
    onFontSize();
  });
  return { describesPictures: () => pictures.value === 'describe' };
}
