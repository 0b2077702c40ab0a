// Long work on the page cut into tasks, so that the page keeps answering the player while a
// large save is read: each part waits for the next task, after whatever the browser has waiting.

/** A promise of the next task (a message to the page itself: not held back as nested timers are). */
export function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
}
