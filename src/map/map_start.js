ridedovMapView(document.querySelector('svg.ridedov-map'), document.getElementById('quest-rows'), {
  tools: document.getElementById('map-tools'),
  panel: document.getElementById('quest-panel'),
  count: document.getElementById('map-count'),
  route: document.querySelector('section.route'),
});
