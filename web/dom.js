// The few ways the controller and its panels touch the page. Showing and hiding
// anything is the class `hidden`, which wins over every other rule.

export const $ = (id) => document.getElementById(id);
export const show = (id) => $(id).classList.remove('hidden');
export const hide = (id) => $(id).classList.add('hidden');
export const toggle = (id) => $(id).classList.toggle('hidden');
export const onClick = (id, fn) => $(id).addEventListener('click', fn);

// Dialogs stand at one level, where the later in the page is drawn over the
// earlier. One that opens, however it is opened, goes last, over those open
// already: the menu or the help opened while the result sheet is up is seen, not
// left behind the sheet, and closing it shows again what it covered.
export function stackDialogs(doc = document) {
  const opened = new MutationObserver((changes) => {
    for (const { target, oldValue } of changes) {
      const wasHidden = oldValue?.split(' ').includes('hidden');
      if (wasHidden && !target.classList.contains('hidden')) target.parentNode.append(target);
    }
  });
  for (const dialog of doc.querySelectorAll('.modal')) {
    opened.observe(dialog, { attributes: true, attributeFilter: ['class'], attributeOldValue: true });
  }
}

export function element(tag, text, cls) {
  const el = document.createElement(tag);
  if (text !== undefined) el.textContent = text;
  if (cls) el.className = cls;
  return el;
}

// Writes only when the text changes: panels refresh every display frame, and an
// unchanged write still costs the browser a layout. The text last written is kept
// here, not read back from the page: reading costs nearly as much as writing. A
// lone text node takes the new text in place rather than being replaced.
const texts = new WeakMap();
export function setText(el, text) {
  if (texts.get(el) === text) return;
  texts.set(el, text);
  const node = el.firstChild;
  if (text && node?.nodeType === TEXT_NODE && !node.nextSibling) node.data = text;
  else el.textContent = text;
}
const TEXT_NODE = 3;

// Tells the page the width of `el` as the custom property `name`, for what stands
// beside it to keep clear (a browser's minimum font size widens it). Until the
// window changes size that width only grows: a reading that gains a digit (10 m
// and up) widens its box a little, and a hover about 10 m would move what stands
// beside it to and fro. Hidden, it measures 0.
export function publishWidth(el, name) {
  let widest = 0;
  addEventListener('resize', () => { widest = 0; });
  new ResizeObserver(([e]) => {
    const w = Math.ceil(e.contentRect.width);
    if (w <= widest) return;
    widest = w;
    document.documentElement.style.setProperty(name, `${w}px`);
  }).observe(el);
}

const styles = new WeakMap();
export function setStyle(el, css) {
  if (styles.get(el) !== css) {
    styles.set(el, css);
    el.style.cssText = css;
  }
}

// A notification, newest lowest; at most three stand at once. Returned, so that
// one that no longer holds can be taken back early.
export function toast(text, kind = 'info', ms = 3200) {
  const box = $('toast');
  const el = element('div', text, kind);
  box.append(el);
  setTimeout(() => el.remove(), ms);
  while (box.children.length > 3) box.firstElementChild.remove();
  return el;
}
