// The settings chips of the menu and the book dialog: one chosen chip per key.
export class SettingsChips {
  // onChoose(key, value) runs after a chip is chosen.
  constructor(settings, onChoose) {
    this.settings = settings;
    this.groups = [...document.querySelectorAll('.chips')];
    for (const group of this.groups) {
      group.addEventListener('click', (e) => {
        const b = e.target.closest('button');
        if (b) onChoose(group.dataset.key, b.dataset.v);
      });
    }
    this.show();
  }

  show() {
    for (const group of this.groups) {
      for (const b of group.querySelectorAll('button')) {
        b.classList.toggle('sel', String(this.settings.values[group.dataset.key]) === b.dataset.v);
      }
    }
  }
}
